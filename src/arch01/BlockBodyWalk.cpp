#include "arch01/BlockBodyWalk.h"

#include "arch01/PrefixCode.h"

namespace {

enum class Step { Goes, Ends, Refused };

// bits after a Fill, for where no whole word lies ahead: by value, so that
// the caller's bits, whose address is never taken, can live in registers.
// Past the end the bits are zero, and zero bits may decode to literals for
// ever: the caller tests for an overrun after each such fill.
DeflateBits Filled(DeflateBits bits) {
  bits.Fill();
  return bits;
}

// Takes symbols, each a literal, a length with its distance, or the end,
// until one ends the walk or, Counting, until yielded reaches until (checked
// after each match). Counting, it advances yielded and checks each distance
// against it.
template <bool Counting>
Step TakeSymbols(DeflateBits& bits, const LiteralLengthTable& literals, const DistanceTable& distances, std::uint64_t& yielded,
                 std::uint64_t until) {
  bits = Filled(bits);
  if (bits.Overrun()) return Step::Refused;
  // Each round begins with at least 56 bits held: enough for the 15 + 5 +
  // 15 + 13 bits that the longest symbol takes.
  SymbolEntry symbol = literals.Lookup(bits.Window());
  for (;;) {
    if (symbol.Is(SymbolKind::Literal)) {
      bits.Drop(symbol.Bits());
      if constexpr (Counting) ++yielded;
    } else if (symbol.Is(SymbolKind::Match)) {
      const std::uint64_t window = bits.Window(), distanceWindow = window >> symbol.Bits();
      const SymbolEntry distance = distances.Lookup(distanceWindow);
      if (!distance.Is(SymbolKind::Match)) return Step::Refused;
      bits.Drop(symbol.Bits() + distance.Bits());
      if constexpr (Counting) {
        if (distance.ValueIn(distanceWindow) > yielded) return Step::Refused;
        yielded += symbol.ValueIn(window);
        if (yielded >= until) return Step::Goes;
      }
    } else {
      bits.Drop(symbol.Bits());
      return symbol.Is(SymbolKind::EndOfBlock) ? Step::Ends : Step::Refused;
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
      if (bits.Overrun()) return Step::Refused;
    }
    symbol = literals.Lookup(bits.Window());
  }
}

} // namespace

bool WalkBlockBody(DeflateBits& stream, const LiteralLengthTable& literals, const DistanceTable& distances,
                   std::uint64_t& yielded, WalkGoal goal) {
  // Local copies, which the compiler can keep in registers.
  DeflateBits bits = stream;
  std::uint64_t count = yielded;
  Step step = Step::Goes;
  if (count < WindowSize) step = TakeSymbols<true>(bits, literals, distances, count, WindowSize);
  if (step == Step::Goes && goal == WalkGoal::BlockEnd) step = TakeSymbols<false>(bits, literals, distances, count, 0);
  stream = bits;
  yielded = count;
  return step != Step::Refused && !bits.Overrun();
}
