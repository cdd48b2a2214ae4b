#pragma once

#include "inflation/BlockBodyWalk.h"

// The room a stream is inflated into: the bytes produced so far lie from
// Begin up to Next, and nothing goes at or beyond End.
struct InflationRoom {
  char* Begin;
  char* Next;
  char* End;
};

// Inflates the body of a compressed block from bits into room, symbol by
// symbol, as WalkBlockBody walks it: true at the block's end, the bits taken
// up to it and its bytes after those before. False at a symbol that the
// tables mark refused, when the bits run out first, at a match that reaches
// back before room's Begin, or when the bytes do not fit room; bits and
// the bytes from Next on are then left anywhere.
bool InflateBlockBody(DeflateBits& bits, const LiteralLengthTable& literals, const DistanceTable& distances, InflationRoom& room);
