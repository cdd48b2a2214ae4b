#include "arch01/InflaterAgreement.h"

#include <array>
#include <cstdint>

#include "arch01/DeflateBits.h"
#include "arch01/PrefixCode.h"

namespace {

constexpr unsigned EndOfBlock = 256, LastLengthSymbol = 285, LastDistanceSymbol = 29;
constexpr unsigned MaxLiteralLengthCodes = 286, MaxDistanceCodes = 30;

// Extra bits after each length symbol from 257, and after each distance symbol.
constexpr std::array<std::uint8_t, 29> LengthExtraBits = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                          2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint8_t, 30> DistanceExtraBits = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                            6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

struct FixedCodes {
  PrefixCode Literals; // literal/length code
  PrefixCode Distances;
};

// The fixed codes, with all 288 literal/length and 32 distance symbols, so
// that the symbols that no stream may use decode and can be refused.
const FixedCodes& TheFixedCodes() {
  static const FixedCodes codes = [] {
    std::array<std::uint8_t, 288> literals{};
    for (unsigned symbol = 0; symbol < literals.size(); ++symbol)
      literals[symbol] = symbol < 144 ? 8 : symbol < 256 ? 9 : symbol < 280 ? 7 : 8;
    std::array<std::uint8_t, 32> distances{};
    distances.fill(5);
    FixedCodes fixed;
    fixed.Literals.Build(literals);
    fixed.Distances.Build(distances);
    return fixed;
  }();
  return codes;
}

// A dynamic block's header after its first three bits, when zlib takes it and
// its codes are complete.
bool DynamicHeaderAgrees(DeflateBits& bits) {
  const unsigned literalCount = bits.Take(5) + 257, distanceCount = bits.Take(5) + 1, lengthCodeCount = bits.Take(4) + 4;
  if (literalCount > MaxLiteralLengthCodes || distanceCount > MaxDistanceCodes) return false;

  static constexpr std::array<std::uint8_t, 19> LengthCodeOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                                   11, 4,  12, 3, 13, 2, 14, 1, 15};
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
      times = symbol == 17 ? 3 + bits.Take(3) : 11 + bits.Take(7);
    }
    if (times > total - index) return false;
    for (; times > 0; --times)
      lengths[index++] = repeated;
  }
  if (lengths[EndOfBlock] == 0) return false; // zlib wants an end-of-block code
  const std::span<const std::uint8_t> all(lengths.data(), total);
  return !bits.Overrun() && PrefixCode::Complete(all.first(literalCount)) && PrefixCode::Complete(all.subspan(literalCount));
}

// Decodes a fixed block's symbols up to its end-of-block code; false on a
// symbol that zlib refuses, or when the bits end first.
bool FixedBlockBodyAgrees(DeflateBits& bits) {
  const FixedCodes& codes = TheFixedCodes();
  for (;;) {
    const unsigned symbol = codes.Literals.Decode(bits);
    if (bits.Overrun()) return false;
    if (symbol < EndOfBlock) continue;
    if (symbol == EndOfBlock) return true;
    if (symbol > LastLengthSymbol) return false;
    bits.Skip(LengthExtraBits[symbol - 257]);
    const unsigned distance = codes.Distances.Decode(bits);
    if (distance > LastDistanceSymbol) return false;
    bits.Skip(DistanceExtraBits[distance]);
  }
}

bool SkipStoredBlock(DeflateBits& bits) {
  bits.SkipToByteBoundary();
  const std::uint32_t length = bits.Take(16), complement = bits.Take(16);
  if (length != (~complement & 0xFFFF)) return false;
  bits.SkipBytes(length);
  return !bits.Overrun();
}

// The two-byte header: deflate, a window of at most 32 KiB, no preset
// dictionary, and check bits that make it a multiple of 31.
bool PlainZlibHeader(std::uint8_t method, std::uint8_t flags) {
  return (method & 0x0F) == 8 && (method >> 4) <= 7 && (flags & 0x20) == 0 && (method * 256u + flags) % 31 == 0;
}

} // namespace

bool InflatersAgreeOn(std::span<const char> input) {
  if (input.size() < 2) return false;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(input.data());
  if (!PlainZlibHeader(bytes[0], bytes[1])) return false;
  DeflateBits bits({bytes + 2, input.size() - 2});
  for (;;) {
    const bool last = bits.Take(1) != 0;
    const std::uint32_t type = bits.Take(2);
    if (type == 0) {
      if (!SkipStoredBlock(bits)) return false;
      if (last) return true;
      continue;
    }
    if (!last) return false; // a compressed block before the last
    if (type == 1) return FixedBlockBodyAgrees(bits);
    return type == 2 && DynamicHeaderAgrees(bits);
  }
}
