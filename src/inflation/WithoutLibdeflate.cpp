#include "inflation/LibdeflateInflate.h"

// Builds without libdeflate: no chunk takes the one-call path, so every chunk
// is inflated by zlib, as any chunk is that the one call does not finish.
std::optional<std::size_t> InflateInOneCall(std::span<const char>, std::span<char>) { return std::nullopt; }
