/*
 * Reads and judges what stands before a block's data, leaving the bits at the first symbol or
 * stored byte. A dynamic header is read in stages: three counts, the short code that packs the
 * code lengths, then the lengths themselves, from which the two tables are built. The fixed tables
 * come from set lengths instead and are shared by all callers.
 */
#include "inflation/BlockHeaders.h"

#include <array>

#include "inflation/DeflateSymbols.h"
#include "inflation/PrefixCode.h"

namespace {

constexpr unsigned EndOfBlock = 256, MaxLiteralLengthCodes = 286, MaxDistanceCodes = 30;

} // namespace

bool PlainZlibHeader(std::uint8_t method, std::uint8_t flags) {
  // For 0x78 0x9C: the low half is 8, the high half 7, bit 5 of the flags is clear, and 30876 is
  // 31 * 996.
  return (method & 0x0F) == 8 && (method >> 4) <= 7 && (flags & 0x20) == 0 && (method * 256u + flags) % 31 == 0;
}

const BlockTables& TheFixedTables() {
  // Built on the first call only; the language makes threads that arrive meanwhile wait.
  static const BlockTables tables = [] {
    // All 288 are needed for a complete code: 152 of 8 bits, 112 of 9 and 24 of 7 give 152/256 +
    // 112/512 + 24/128 = 1.
    std::array<std::uint8_t, 288> literals{};
    for (unsigned symbol = 0; symbol < literals.size(); ++symbol)
      literals[symbol] = symbol < 144 ? 8 : symbol < 256 ? 9 : symbol < 280 ? 7 : 8;
    std::array<std::uint8_t, 32> distances{};
    distances.fill(5);
    BlockTables fixed;
    fixed.Literals.Build(literals, LiteralLengthMeanings);
    fixed.Distances.Build(distances, DistanceMeanings);
    return fixed;
  }();
  return tables;
}

bool ReadDynamicHeader(DeflateBits& bits, BlockTables* tables) {
  const unsigned literalCount = bits.Take(5) + 257, distanceCount = bits.Take(5) + 1, lengthCodeCount = bits.Take(4) + 4;
  // Five bits can count up to 288 and 32; this bound also keeps the run within the lengths array
  // below.
  if (literalCount > MaxLiteralLengthCodes || distanceCount > MaxDistanceCodes) return false;

  static constexpr std::array<std::uint8_t, 19> LengthCodeOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                                   11, 4,  12, 3, 13, 2, 14, 1, 15};
  // Lengths the header does not send stay zero, meaning no code: a count of 4 sets those of 16,
  // 17, 18 and 0 only.
  std::array<std::uint8_t, 19> lengthCodeLengths{};
  for (unsigned i = 0; i < lengthCodeCount; ++i)
    lengthCodeLengths[LengthCodeOrder[i]] = static_cast<std::uint8_t>(bits.Take(3));
  PrefixCode lengthCode;
  if (!lengthCode.Build(lengthCodeLengths)) return false;

  // The code lengths of both codes, as one run; a repeat may cross from the
  // first into the second but not beyond the end.
  std::array<std::uint8_t, MaxLiteralLengthCodes + MaxDistanceCodes> lengths{};
  const unsigned total = literalCount + distanceCount;
  for (unsigned index = 0; index < total;) {
    const unsigned symbol = lengthCode.Decode(bits);
    if (bits.Overrun()) return false;
    if (symbol < 16) {
      lengths[index++] = static_cast<std::uint8_t>(symbol);
      continue;
    }
    std::uint8_t repeated = 0;
    unsigned times = 0;
    if (symbol == 16) {
      if (index == 0) return false; // nothing to repeat
      repeated = lengths[index - 1];
      times = 3 + bits.Take(2);
    } else {
      // Runs of zeros: 17 gives 3 to 10, 18 gives 11 to 138.
      times = symbol == 17 ? 3 + bits.Take(3) : 11 + bits.Take(7);
    }
    // At index 255 of 260, a run of 11 is refused, as 5 places remain.
    if (times > total - index) return false;
    for (; times > 0; --times)
      lengths[index++] = repeated;
  }
  if (lengths[EndOfBlock] == 0) return false; // zlib wants an end-of-block code
  const std::span<const std::uint8_t> all(lengths.data(), total);
  if (bits.Overrun()) return false;
  if (!tables) return PrefixCode::Complete(all.first(literalCount)) && PrefixCode::Complete(all.subspan(literalCount));
  return tables->Literals.Build(all.first(literalCount), LiteralLengthMeanings) &&
         tables->Distances.Build(all.subspan(literalCount), DistanceMeanings);
}

std::int32_t ReadStoredLength(DeflateBits& bits) {
  bits.SkipToByteBoundary();
  const std::uint32_t length = bits.Take(16), complement = bits.Take(16);
  // The mask drops the upper 16 bits that the inversion sets: length 5 needs complement 0xFFFA.
  // Length 0 is valid, hence -1 for failure.
  if (length != (~complement & 0xFFFF) || bits.Overrun()) return -1;
  return static_cast<std::int32_t>(length);
}
