#include "inflation/BlockBodyWalk.h"

#include "inflation/NextSymbol.h"

namespace {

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
    if (!StepToNextSymbol(bits, literals, symbol)) return false;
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
