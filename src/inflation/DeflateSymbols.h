#pragma once

#include <array>

#include "inflation/SymbolTable.h"

// What each symbol of deflate's two alphabets means, for the tables of a walk
// over a block's body. Both alphabets hold the symbols that no stream may use
// (they have codes in the fixed codes), as refused.

// Literal/length symbols 0 to 287: bytes (the byte as the base), the end of
// the block, lengths 3 to 258 from a base and extra bits.
constexpr std::array<SymbolEntry, 288> LiteralLengthMeanings = [] {
  std::array<SymbolEntry, 288> meanings{};
  for (unsigned symbol = 0; symbol < 256; ++symbol)
    meanings[symbol] = SymbolEntry::Meaning(SymbolKind::Literal, symbol);
  meanings[256] = SymbolEntry::Meaning(SymbolKind::EndOfBlock);
  // Lengths from 257: four symbols to each number of extra bits from 1 to 5
  // after eight without, each base right after the last length of the one
  // before; 285 stands for 258 alone.
  unsigned base = 3;
  for (unsigned symbol = 257; symbol < 285; ++symbol) {
    const unsigned extraBits = symbol < 265 ? 0 : (symbol - 261) / 4;
    meanings[symbol] = SymbolEntry::Meaning(SymbolKind::Match, base, extraBits);
    base += 1u << extraBits;
  }
  meanings[285] = SymbolEntry::Meaning(SymbolKind::Match, 258);
  meanings[286] = meanings[287] = SymbolEntry::Meaning(SymbolKind::Refused);
  return meanings;
}();

// Distance symbols 0 to 31: distances 1 to 32768 from a base and extra bits,
// two symbols to each number of extra bits from 1 to 13 after four without.
constexpr std::array<SymbolEntry, 32> DistanceMeanings = [] {
  std::array<SymbolEntry, 32> meanings{};
  unsigned base = 1;
  for (unsigned symbol = 0; symbol < 30; ++symbol) {
    const unsigned extraBits = symbol < 4 ? 0 : symbol / 2 - 1;
    meanings[symbol] = SymbolEntry::Meaning(SymbolKind::Match, base, extraBits);
    base += 1u << extraBits;
  }
  meanings[30] = meanings[31] = SymbolEntry::Meaning(SymbolKind::Refused);
  return meanings;
}();
