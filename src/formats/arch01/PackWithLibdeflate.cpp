/*
 * Packs a single chunk with a libdeflate compressor that stays with its thread and is replaced
 * when the level changes.
 */
#include <libdeflate.h>
#include <memory>

#include "failures/Failures.h"
#include "formats/arch01/ChunkPacking.h"

namespace dft {

namespace {

struct CompressorRelease {
  void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};
using Compressor = std::unique_ptr<libdeflate_compressor, CompressorRelease>;

} // namespace

const int HighestPackingLevel = 12;

PackedChunk PackChunk(std::span<const char> content, int level) {
  // One for each thread and level, kept: a compressor holds large tables.
  thread_local Compressor compressor;
  thread_local int compressorLevel = -1;
  if (!compressor || compressorLevel != level) {
    compressor.reset(libdeflate_alloc_compressor(level));
    if (!compressor) throw EOutOfMemory();
    // Set only once the allocation succeeded; after a failure the pointer is null, so the next
    // call tries again.
    compressorLevel = level;
  }
  std::string packed(libdeflate_zlib_compress_bound(compressor.get(), content.size()), '\0');
  const std::size_t size =
      libdeflate_zlib_compress(compressor.get(), content.data(), content.size(), packed.data(), packed.size());
  // Equal sizes count as raw too: 100 bytes that pack to 100 are kept as they are. Empty content
  // also ends here, since no size is below 0.
  if (size == 0 || size >= content.size()) return {.Bytes = std::string(content.begin(), content.end()), .Raw = true};
  packed.resize(size);
  return {.Bytes = std::move(packed)};
}

} // namespace dft
