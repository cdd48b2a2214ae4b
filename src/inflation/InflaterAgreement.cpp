/*
 * A single bit reader runs through the stream, and checking a block that is not the last must
 * leave it at the next block's first bit.
 */
#include "inflation/InflaterAgreement.h"

#include <cstdint>

#include "inflation/BlockHeaders.h"

namespace {

// Testing for the overrun after the skip refuses a stored length that reaches past the input.
bool SkipStoredBlock(DeflateBits& bits) {
  const std::int32_t length = ReadStoredLength(bits);
  if (length < 0) return false;
  bits.SkipBytes(static_cast<std::size_t>(length));
  return !bits.Overrun();
}

} // namespace

bool InflatersAgreeOn(std::span<const char> input) {
  if (input.size() < 2) return false;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(input.data());
  if (!PlainZlibHeader(bytes[0], bytes[1])) return false;
  DeflateBits bits({bytes + 2, input.size() - 2});
  const BlockTables& fixed = TheFixedTables();
  // Kept for each thread, so that no call clears them anew.
  thread_local BlockTables dynamic;
  for (;;) {
    // The lowest bit comes first: header bits worth 5 give last = 1, then type = 2.
    const bool last = bits.Take(1) != 0;
    const std::uint32_t type = bits.Take(2);
    // Stays false for type 3, which no branch takes.
    bool agrees = false;
    if (type == 0) {
      agrees = SkipStoredBlock(bits);
    } else if (type == 1) {
      agrees = WalkBlockBody(bits, fixed.Literals, fixed.Distances);
    } else if (type == 2) {
      // The last block's header decides: its body holds no next block.
      agrees = last ? ReadDynamicHeader(bits, nullptr)
                    : ReadDynamicHeader(bits, &dynamic) && WalkBlockBody(bits, dynamic.Literals, dynamic.Distances);
    }
    if (!agrees) return false;
    if (last) return true;
  }
}
