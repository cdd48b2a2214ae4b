#pragma once

#include "inflation/BlockBodyWalk.h"
#include "inflation/PrefixCode.h"

// The step from one symbol of a compressed block's body to the next, shared
// by the walk over a body and its inflation, whose loops keep their bits in
// registers: both are inlined into those loops.

// bits after a Fill, for where no whole word lies ahead: by value, so that
// the caller's bits, whose address is never taken, can live in registers.
// Past the end the bits are zero, and zero bits may decode to literals for
// ever: the caller tests for an overrun after each such fill.
[[gnu::always_inline]] inline DeflateBits Filled(DeflateBits bits) {
  bits.Fill();
  return bits;
}

// After a symbol's bits are dropped: symbol becomes the entry of the next
// one, with at least 56 bits held again; false when the bits ran out. When
// the bits left hold the longest code (always after a literal, which leaves
// at least 41), the next code is looked up before the fill, which thus
// stays out of the way of the lookups.
[[gnu::always_inline]] inline bool StepToNextSymbol(DeflateBits& bits, const LiteralLengthTable& literals, SymbolEntry& symbol) {
  if (bits.Held() >= PrefixCode::MaxLength && bits.WordAhead()) {
    symbol = literals.Lookup(bits.Window());
    bits.FillFromWord();
    return true;
  }
  if (bits.WordAhead()) {
    bits.FillFromWord();
  } else {
    bits = Filled(bits);
    if (bits.Overrun()) return false;
  }
  symbol = literals.Lookup(bits.Window());
  return true;
}
