#pragma once

#include <cstdint>

#include "inflation/BlockBodyWalk.h"
#include "inflation/DeflateBits.h"

// What every reader of a chunk's blocks that must judge them as zlib does
// checks in the same way: the zlib header, the fixed codes, a dynamic
// block's header and a stored block's lengths.

// The two-byte header: deflate, a window of at most 32 KiB, no preset
// dictionary, and check bits that make it a multiple of 31.
bool PlainZlibHeader(std::uint8_t method, std::uint8_t flags);

// The tables of a compressed block's two codes.
struct BlockTables {
  LiteralLengthTable Literals;
  DistanceTable Distances;
};

// The fixed codes, with all 288 literal/length and 32 distance symbols, so
// that the symbols that no stream may use decode and are refused.
const BlockTables& TheFixedTables();

// A dynamic block's header after its first three bits: true when zlib takes
// it and its codes are complete, with their tables built into tables where
// given (a block whose body is not read needs its codes complete only).
bool ReadDynamicHeader(DeflateBits& bits, BlockTables* tables);

// A stored block's lengths after its first three bits: the length, where its
// complement agrees with it and the bits hold both; -1 otherwise. The bits
// are then at the block's first byte.
std::int32_t ReadStoredLength(DeflateBits& bits);
