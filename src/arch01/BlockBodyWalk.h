#pragma once

#include <cstdint>

#include "arch01/DeflateBits.h"
#include "arch01/SymbolTable.h"

// The tables of a compressed block's two codes. A first level of 10 bits
// holds every literal/length code that matters in practice, one of 8 bits
// every distance code; the capacities hold the largest tables that complete
// codes of 288 and of 32 symbols can make at those levels.
using LiteralLengthTable = SymbolTable<10, 2560>;
using DistanceTable = SymbolTable<8, 640>;

// No match reaches further back than this: once a stream has yielded as much,
// none can reach back before its start.
constexpr std::uint64_t WindowSize = 32768;

// How far a walk goes: to the block's end, or until the stream has yielded
// WindowSize bytes, after which a block's matches need no more checks.
enum class WalkGoal { BlockEnd, WindowFull };

// Walks the body of a compressed block from bits, symbol by symbol, without
// producing its bytes. yielded counts the bytes that the stream yielded before
// the block, and is advanced by the block's; once it reaches WindowSize it is
// no longer counted, only kept at WindowSize or above.
//
// True at the block's end, the bits taken up to it; or, for the goal
// WindowFull, once yielded has reached WindowSize (seen after a match, or at
// the start). False at a symbol that
// the tables mark refused, at a match that reaches back before the stream's
// first byte (a distance beyond yielded), or when the bits run out first;
// bits and yielded are then left anywhere.
bool WalkBlockBody(DeflateBits& bits, const LiteralLengthTable& literals, const DistanceTable& distances, std::uint64_t& yielded,
                   WalkGoal goal);
