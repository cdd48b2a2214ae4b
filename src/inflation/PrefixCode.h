#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "inflation/DeflateBits.h"

// One of deflate's prefix codes: the canonical code of a list of code
// lengths, one for each symbol (0 for a symbol left out). Only complete codes
// are taken, those whose codes fill the whole code space, so that every run
// of bits decodes to a symbol of the code.
class PrefixCode {
public:
  static constexpr unsigned MaxLength = 15;
  static constexpr unsigned MaxSymbols = 288;
  // The longest code that Build takes: enough for the fixed codes and for a
  // dynamic header's code of code lengths, which are all this decodes.
  static constexpr unsigned MaxDecodedLength = 9;

  // Whether the lengths (at most MaxSymbols, each at most MaxLength) make a
  // complete code. A code of a single symbol is not complete, nor is an
  // empty one.
  static bool Complete(std::span<const std::uint8_t> lengths);

  // Builds the code for decoding; false unless it is complete and no length
  // exceeds MaxDecodedLength.
  bool Build(std::span<const std::uint8_t> lengths);

  // Takes the next symbol's code from bits. Past the end of the bits it
  // decodes zero bits, and bits is then overrun.
  unsigned Decode(DeflateBits& bits) const {
    const std::uint16_t entry = table_[bits.Peek(MaxDecodedLength)];
    bits.Skip(entry & LengthMask);
    return entry >> SymbolShift;
  }

private:
  // Indexed by the next MaxDecodedLength bits: the symbol whose code they
  // begin with, shifted up, and the code's length.
  static constexpr unsigned LengthMask = 0xF, SymbolShift = 4;
  std::array<std::uint16_t, 1u << MaxDecodedLength> table_{};
};
