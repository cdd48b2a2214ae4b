/*
 * Cuts content into pieces and packs each one independently of the others.
 */
#include "ChunkRuns.h"

#include <vector>

#include "writers/ArchWriter.h"

namespace bench {

std::string ChunkRunOf(const std::string& content, std::size_t chunkSize, int level) {
  std::vector<testing_support::ArchChunk> chunks;
  for (std::size_t start = 0; start < content.size(); start += chunkSize) {
    const std::string piece = content.substr(start, chunkSize);
    auto chunk = testing_support::CompressedChunk(piece, level);
    // A tie goes to raw, so a compressed chunk is always strictly smaller than its piece.
    chunks.push_back(chunk.Data.size() < piece.size() ? std::move(chunk) : testing_support::RawChunk(piece));
  }
  return testing_support::ChunkRun(chunks);
}

} // namespace bench
