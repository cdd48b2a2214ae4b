#pragma once

#include <cstdint>
#include <span>
#include <string>

// Reads a fuzzer's bytes as a recipe for a zlib stream of deflate blocks, so
// that a mutation changes one block, code or symbol instead of bits that put
// everything after them out of step. The stream holds stored, fixed and
// dynamic blocks, and bits as they come; codes complete or spoiled; symbols
// valid or not (literal/length 286 and 287, distance 30 and 31, a match in a
// block without distance codes, distances beyond what came before). Each
// block's first byte says its type, whether it is spoiled and whether it is
// the last; a stream whose recipe runs out first ends with an empty last
// block. The check value is that of no bytes.
std::string AssembledStream(std::span<const std::uint8_t> recipe);
