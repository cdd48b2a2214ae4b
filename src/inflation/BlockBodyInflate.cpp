#include "inflation/BlockBodyInflate.h"

#include <cstring>

#include "inflation/NextSymbol.h"

namespace {

template <std::size_t Piece> void CopyInPieces(char* next, const char* from, const char* stop) {
  do {
    std::memcpy(next, from, Piece);
    next += Piece;
    from += Piece;
  } while (next < stop);
}

// Copies a match of length bytes from distance bytes back to next, where
// end - next holds length; gives the end of the copy.
char* CopyMatch(char* next, char* end, std::size_t length, std::size_t distance) {
  char* const stop = next + length;
  const char* from = next - distance;
  // Sixteen or eight bytes at a time where the match lies that far back,
  // each piece read wholly from bytes already produced: up to fifteen or
  // seven bytes beyond stop are written, inside the room, and are
  // overwritten by what follows.
  if (distance >= 16 && end - stop >= 16) {
    CopyInPieces<16>(next, from, stop);
  } else if (distance >= 8 && end - stop >= 8) {
    CopyInPieces<8>(next, from, stop);
  } else if (distance == 1) {
    std::memset(next, *from, length);
  } else {
    while (next < stop)
      *next++ = *from++;
  }
  return stop;
}

// Takes symbols until one ends the block, as the walk does, writing their
// bytes from next; true at the end of the block.
bool TakeSymbols(DeflateBits& bits, const LiteralLengthTable& literals, const DistanceTable& distances, char* const begin,
                 char*& nextByte, char* const end) {
  char* next = nextByte;
  bits = Filled(bits);
  bool ended = false;
  if (!bits.Overrun()) {
    // Each round begins with at least 56 bits held: enough for the 15 + 5 +
    // 15 + 13 bits that the longest symbol takes.
    SymbolEntry symbol = literals.Lookup(bits.Window());
    for (;;) {
      const std::uint64_t window = bits.Window();
      if (symbol.Is(SymbolKind::Literal)) {
        if (next == end) break;
        *next++ = static_cast<char>(symbol.Base());
        bits.Drop(symbol.Bits());
      } else if (symbol.Is(SymbolKind::Match)) {
        const std::uint64_t afterLength = window >> symbol.Bits();
        const SymbolEntry distanceSymbol = distances.Lookup(afterLength);
        if (!distanceSymbol.Is(SymbolKind::Match)) break;
        const std::size_t length = symbol.ValueIn(window), distance = distanceSymbol.ValueIn(afterLength);
        if (distance > static_cast<std::size_t>(next - begin) || length > static_cast<std::size_t>(end - next)) break;
        bits.Drop(symbol.Bits() + distanceSymbol.Bits());
        next = CopyMatch(next, end, length, distance);
      } else {
        bits.Drop(symbol.Bits());
        ended = symbol.Is(SymbolKind::EndOfBlock);
        break;
      }
      if (!StepToNextSymbol(bits, literals, symbol)) break;
    }
  }
  nextByte = next;
  return ended;
}

} // namespace

bool InflateBlockBody(DeflateBits& stream, const LiteralLengthTable& literals, const DistanceTable& distances,
                      InflationRoom& room) {
  DeflateBits bits = stream;
  const bool ended = TakeSymbols(bits, literals, distances, room.Begin, room.Next, room.End);
  stream = bits;
  return ended && !bits.Overrun();
}
