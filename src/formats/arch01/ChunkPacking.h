#pragma once

#include <span>
#include <string>
#include <vector>

namespace dft {

// A chunk's bytes as an archive holds them: compressed as a zlib stream at
// level when that makes them smaller, else as they are. Raw is then true: a
// chunk whose two sizes are equal is read as raw, so a compressed one never
// has its content's size.
struct PackedChunk {
  std::string Bytes;
  bool Raw = false;
};

// The levels PackChunk takes: libdeflate's 0 to 12 where the library packs
// with it, zlib's 0 to 9 where it is built without it.
extern const int HighestPackingLevel;

PackedChunk PackChunk(std::span<const char> content, int level);

// Packs every chunk of a batch on up to threads threads, the calling one
// among them; the results in the batch's order, the same whatever the number
// of threads.
std::vector<PackedChunk> PackChunks(const std::vector<std::string>& contents, int level, unsigned threads);

} // namespace dft
