#include <algorithm>
#include <cstdint>

#include "platform/Reading.h"

namespace platform {

bool SkipIfPresent(BinaryFile& file, ByteBuffer& buffer, std::uint64_t count) {
  if (file.Remaining() < count) return false;
  const std::uint64_t target = static_cast<std::uint64_t>(file.Position()) + count;
  if (target <= static_cast<std::uint64_t>(INT32_MAX)) {
    file.SetPosition(static_cast<std::int32_t>(target));
    return true;
  }
  // Positions are set as signed 32-bit numbers: beyond them, read and drop,
  // a bounded piece at a time.
  constexpr std::uint64_t Piece = 1 << 20;
  while (count > 0) {
    const auto size = static_cast<std::size_t>(std::min(count, Piece));
    ReadInto(file, buffer, size);
    count -= size;
  }
  return true;
}

} // namespace platform
