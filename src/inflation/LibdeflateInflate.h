#pragma once

#include <cstddef>
#include <optional>
#include <span>

// Inflates the zlib stream at the start of input (anything may follow it)
// into room with one call of libdeflate. Gives the number of bytes produced
// when the whole stream fitted room and ended properly with a matching check
// value; nothing when it did not, for whatever reason: room then holds
// whatever libdeflate left there.
//
// Each thread keeps one decompressor for its calls, set up at its first;
// raises EOutOfMemory when it cannot be had.
std::optional<std::size_t> InflateWithLibdeflate(std::span<const char> input, std::span<char> room);

// The one-call path of a chunk's inflation, for the streams that zlib is
// sure to judge alike: a stream of one dynamic block, when InflatersAgreeOn
// it, is inflated into room with InflateWithLibdeflate; any other with
// InflateBlockByBlock, which makes the same checks on the way. Gives the
// number of bytes produced when that inflated the whole stream; nothing
// otherwise, and then the caller inflates the chunk with zlib from its
// start. A build without libdeflate always gives nothing, at no cost, and
// leaves room untouched.
std::optional<std::size_t> InflateInOneCall(std::span<const char> input, std::span<char> room);
