#include "inflation/BlockBodyWalk.h"

#include "inflation/PrefixCode.h"

namespace {

// bits after a Fill, for where no whole word lies ahead: by value, so that
// the caller's bits, whose address is never taken, can live in registers.
// Past the end the bits are zero, and zero bits may decode to literals for
// ever: the caller tests for an overrun after each such fill.
DeflateBits Filled(DeflateBits bits) {
  bits.Fill();
  return bits;
}

// Takes symbols, each a literal, a length with its distance, or the end,
// until one ends the walk: true at the end of the block.
bool TakeSymbols(DeflateBits& bits, const LiteralLengthTable& literals, const DistanceTable& distances) {
  bits = Filled(bits);
  if (bits.Overrun()) return false;
  // Each round begins with at least 56 bits held: enough for the 15 + 5 +
  // 15 + 13 bits that the longest symbol takes.
  SymbolEntry symbol = literals.Lookup(bits.Window());
  for (;;) {
    if (symbol.Is(SymbolKind::Literal)) {
      bits.Drop(symbol.Bits());
    } else if (symbol.Is(SymbolKind::Match)) {
      const SymbolEntry distance = distances.Lookup(bits.Window() >> symbol.Bits());
      if (!distance.Is(SymbolKind::Match)) return false;
      bits.Drop(symbol.Bits() + distance.Bits());
    } else {
      bits.Drop(symbol.Bits());
      return symbol.Is(SymbolKind::EndOfBlock);
    }
    // When the bits left hold the longest code (always after a literal,
    // which leaves at least 41), the next code is looked up before the fill,
    // which thus stays out of the way of the lookups.
    if (bits.Held() >= PrefixCode::MaxLength && bits.WordAhead()) {
      symbol = literals.Lookup(bits.Window());
      bits.FillFromWord();
      continue;
    }
    if (bits.WordAhead()) {
      bits.FillFromWord();
    } else {
      bits = Filled(bits);
      if (bits.Overrun()) return false;
    }
    symbol = literals.Lookup(bits.Window());
  }
}

} // namespace

bool WalkBlockBody(DeflateBits& stream, const LiteralLengthTable& literals, const DistanceTable& distances) {
  // A local copy, which the compiler can keep in registers.
  DeflateBits bits = stream;
  const bool ended = TakeSymbols(bits, literals, distances);
  stream = bits;
  return ended && !bits.Overrun();
}
