#pragma once

#include <cstddef>
#include <string>

namespace bench {

// The chunk run of content, as an archive's chunked entry holds it: chunks
// of chunkSize bytes (the last one shorter), each a zlib stream of the given
// level, or kept raw when deflate does not make it smaller, as a packer does
// (a chunk whose two sizes are equal is raw).
std::string ChunkRunOf(const std::string& content, std::size_t chunkSize, int level);

} // namespace bench
