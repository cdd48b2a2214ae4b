#include "formats/bundle/BundleLayout.h"

#include <algorithm>

#include "formats/LittleEndian.h"

BundleHeader BundleHeader::Decode(std::span<const char, Size> bytes) {
  return BundleHeader{
      .Magic = le::U32(bytes, 0),
      // 4: Reserved04, not read
      .NameTableSize = le::U32(bytes, 8),
      // 12: Reserved12, not read
      .SkipCount = le::U32(bytes, 16),
      .EntryCount = le::U32(bytes, 20),
  };
}

BundleEntryHeader BundleEntryHeader::Decode(std::span<const char, Size> bytes) {
  // 0: Reserved00, read and dropped
  return BundleEntryHeader{.DataSize = le::U32(bytes, 4)};
}

std::optional<BundleName> TakeBundleName(std::span<const char> nameTable, std::size_t cursor) {
  if (cursor >= nameTable.size()) return std::nullopt;
  const auto rest = nameTable.subspan(cursor);
  const auto zero = std::find(rest.begin(), rest.end(), '\0');
  if (zero == rest.end()) return std::nullopt;
  const auto length = static_cast<std::size_t>(zero - rest.begin());
  // The name, its zero byte and filler up to the next multiple of 4.
  return BundleName{std::string_view(rest.data(), length), cursor + length + 4 - length % 4};
}
