#pragma once

#include "inflation/DeflateBits.h"
#include "inflation/SymbolTable.h"

// The tables of a compressed block's two codes. A first level of 10 bits
// holds every literal/length code that matters in practice, one of 8 bits
// every distance code; the capacities hold the largest tables that complete
// codes of 288 and of 32 symbols can make at those levels.
using LiteralLengthTable = SymbolTable<10, 2560>;
using DistanceTable = SymbolTable<8, 640>;

// Walks the body of a compressed block from bits, symbol by symbol, without
// producing its bytes, to find where the block ends. True at the block's
// end, the bits taken up to it. False at a symbol that the tables mark
// refused, or when the bits run out first; bits are then left anywhere.
// Distances are not checked against the bytes yielded before them.
bool WalkBlockBody(DeflateBits& bits, const LiteralLengthTable& literals, const DistanceTable& distances);
