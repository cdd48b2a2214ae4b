#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "arch01/DeflateBits.h"

// One of deflate's prefix codes: the canonical code of a list of code
// lengths, one for each symbol (0 for a symbol left out), at most 15 bits
// each. Only complete codes are taken, those whose codes fill the whole code
// space, so that every run of bits decodes to a symbol of the code.
class PrefixCode {
public:
  static constexpr unsigned MaxLength = 15;
  static constexpr unsigned MaxSymbols = 288;

  // Whether the lengths (at most MaxSymbols, each at most MaxLength) make a
  // complete code. A code of a single symbol is not complete, nor is an
  // empty one.
  static bool Complete(std::span<const std::uint8_t> lengths);

  // Builds the code; false unless it is complete.
  bool Build(std::span<const std::uint8_t> lengths);

  // Takes the next symbol's code from bits. Past the end of the bits it
  // decodes zero bits, and bits is then overrun.
  unsigned Decode(DeflateBits& bits) const {
    const std::uint16_t entry = table_[bits.Peek(TableBits)];
    if (const unsigned length = entry & LengthMask; length != 0) {
      bits.Skip(length);
      return entry >> SymbolShift;
    }
    return DecodeLong(bits);
  }

private:
  // Codes up to TableBits long are found with one look-up in table_, indexed
  // by the next TableBits bits; longer ones bit by bit.
  static constexpr unsigned TableBits = 10;
  static constexpr unsigned LengthMask = 0xF, SymbolShift = 4; // an entry: symbol, then length; length 0: longer

  unsigned DecodeLong(DeflateBits& bits) const;

  std::array<std::uint16_t, 1u << TableBits> table_{};
  std::array<std::uint16_t, MaxLength + 1> counts_{};      // codes of each length
  std::array<std::uint16_t, MaxSymbols> symbolsInOrder_{}; // the coded symbols by length, then by value
};
