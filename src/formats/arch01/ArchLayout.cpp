/*
 * Decodes an archive's fixed-size records into structs, field by field from fixed little-endian
 * offsets, and looks up names in its string pool. Values are not judged here: signed fields can
 * come out negative, so callers must test them before using them as sizes or positions.
 */
#include "formats/arch01/ArchLayout.h"

#include <algorithm>

#include "formats/LittleEndian.h"

ArchHeader ArchHeader::Decode(std::span<const char, Size> bytes) {
  return ArchHeader{
      // 0..7: not examined
      .StringPoolSize = le::I32(bytes, 8),
      .FolderCount = le::U32(bytes, 12),
      .FileCount = le::U32(bytes, 16),
      // 20..47: not examined
  };
}

ArchFolderEntry ArchFolderEntry::Decode(std::span<const char, Size> bytes) {
  return ArchFolderEntry{
      .NameOffset = le::U32(bytes, 0),
      // 4..11: not examined
      .FileCount = le::U32(bytes, 12),
  };
}

ArchFileEntry ArchFileEntry::Decode(std::span<const char, Size> bytes) {
  return ArchFileEntry{
      .NameOffset = le::U32(bytes, 0),
      .DataOffset = le::I32(bytes, 4),
      // 8..11: not examined
      .ChunkRunSize = le::U32(bytes, 12),
      // 16..19: not examined
      .StoredSize = le::I32(bytes, 20),
      // 24..27: not examined
      .PackMethod = le::U32(bytes, 28),
  };
}

ChunkHeader ChunkHeader::Decode(std::span<const char, Size> bytes) {
  return ChunkHeader{.PackedSize = le::I32(bytes, 0), .UnpackedSize = le::I32(bytes, 4)};
}

// The view points into the pool and is valid only while those bytes are. In the five bytes
// "ab\0cd", offset 1 gives "b", offset 2 an empty name, and offset 3 nothing, as no zero follows.
std::optional<std::string_view> PoolName(std::span<const char> pool, std::uint32_t offset) {
  if (offset >= pool.size()) return std::nullopt;
  const auto rest = pool.subspan(offset);
  const auto zero = std::find(rest.begin(), rest.end(), '\0');
  if (zero == rest.end()) return std::nullopt;
  return std::string_view(rest.data(), static_cast<std::size_t>(zero - rest.begin()));
}
