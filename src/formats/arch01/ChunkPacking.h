#pragma once

#include <span>
#include <string>

namespace dft {

// A chunk's bytes as an archive holds them: compressed with zlib at level
// when that makes them smaller, else as they are. Raw is then true: a chunk
// whose two sizes are equal is read as raw, so a compressed one never has
// its content's size.
struct PackedChunk {
  std::string Bytes;
  bool Raw = false;
};

PackedChunk PackChunk(std::span<const char> content, int level);

} // namespace dft
