#pragma once

#include <cstddef>
#include <optional>
#include <span>

// Inflates the zlib stream at the start of input (anything may follow it)
// into room block by block, itself, where InflatersAgreeOn the input: its
// bytes are then those of libdeflate's one call, and those of zlib's first
// call offered the same room. Gives the number of bytes produced when the
// whole stream fitted room and ended properly with a matching check value;
// nothing otherwise, for whatever reason: room then holds anything.
//
// Where the walk would decode every block but the last to find the next one,
// this produces their bytes on the way, at little more than the walk's cost,
// instead of leaving that to a second pass over the same symbols.
std::optional<std::size_t> InflateBlockByBlock(std::span<const char> input, std::span<char> room);
