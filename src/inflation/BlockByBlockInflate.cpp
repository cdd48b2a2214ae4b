/*
 * Decodes a zlib stream in one pass: the two-byte header, each block by its type, then the check
 * value against the bytes produced. One bit reader and one room pass through all the steps, each
 * block starting where the one before left both. A failing step ends the call without a count.
 */
#include "inflation/BlockByBlockInflate.h"

#include <cstdint>
#include <cstring>
#include <libdeflate.h>

#include "inflation/BlockBodyInflate.h"
#include "inflation/BlockHeaders.h"

namespace {

bool CopyStoredBlock(DeflateBits& bits, std::span<const std::uint8_t> bytes, InflationRoom& room) {
  const std::int32_t length = ReadStoredLength(bits);
  if (length < 0) return false;
  const auto size = static_cast<std::size_t>(length);
  const std::size_t start = bits.ByteOffset();
  // The start is compared first, since the unsigned subtraction after it would wrap for a start
  // beyond the end.
  if (start > bytes.size() || bytes.size() - start < size || static_cast<std::size_t>(room.End - room.Next) < size) return false;
  std::memcpy(room.Next, bytes.data() + start, size);
  room.Next += size;
  bits.SkipBytes(size);
  return true;
}

// The Adler-32 value after the last block, at the next byte boundary, most
// significant byte first.
std::uint32_t TakeCheckValue(DeflateBits& bits) {
  bits.SkipToByteBoundary();
  std::uint32_t value = 0;
  // Taken byte by byte, as one read of 32 bits would put the first byte lowest: 00 00 00 01 must
  // give 1.
  for (int i = 0; i < 4; ++i)
    value = value << 8 | bits.Take(8);
  return value;
}

} // namespace

std::optional<std::size_t> InflateBlockByBlock(std::span<const char> input, std::span<char> output) {
  if (input.size() < 2) return std::nullopt;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(input.data());
  if (!PlainZlibHeader(bytes[0], bytes[1])) return std::nullopt;
  const std::span<const std::uint8_t> deflate(bytes + 2, input.size() - 2);
  DeflateBits bits(deflate);
  InflationRoom room{.Begin = output.data(), .Next = output.data(), .End = output.data() + output.size()};
  const BlockTables& fixed = TheFixedTables();
  // Kept for each thread, so that no call clears them anew.
  thread_local BlockTables dynamic;
  for (bool last = false; !last;) {
    last = bits.Take(1) != 0;
    // Type 3 matches no branch and is refused. Input that has run out reads as a stored block
    // whose zero lengths disagree, so the loop ends there too.
    const std::uint32_t type = bits.Take(2);
    bool inflated = false;
    if (type == 0) {
      inflated = CopyStoredBlock(bits, deflate, room);
    } else if (type == 1) {
      inflated = InflateBlockBody(bits, fixed.Literals, fixed.Distances, room);
    } else if (type == 2) {
      inflated = ReadDynamicHeader(bits, &dynamic) && InflateBlockBody(bits, dynamic.Literals, dynamic.Distances, room);
    }
    if (!inflated) return std::nullopt;
  }
  const std::uint32_t check = TakeCheckValue(bits);
  if (bits.Overrun()) return std::nullopt;
  const auto produced = static_cast<std::size_t>(room.Next - room.Begin);
  // Adler-32 starts from 1, which is also the value for a stream of no bytes.
  if (libdeflate_adler32(1, room.Begin, produced) != check) return std::nullopt;
  return produced;
}
