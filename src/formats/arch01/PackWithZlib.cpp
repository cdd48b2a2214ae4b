/*
 * Deflates one chunk with zlib at the given level, or returns it unchanged and marked raw when
 * that saves nothing.
 */
#include <zlib.h>

#include "failures/Failures.h"
#include "formats/arch01/ChunkPacking.h"

namespace dft {

const int HighestPackingLevel = 9;

PackedChunk PackChunk(std::span<const char> content, int level) {
  uLongf packedSize = compressBound(static_cast<uLong>(content.size()));
  std::string packed(packedSize, '\0');
  const int result = compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                               reinterpret_cast<const Bytef*>(content.data()), static_cast<uLong>(content.size()), level);
  if (result == Z_MEM_ERROR) throw EOutOfMemory();
  // A tie counts as no gain: 100 bytes packed to 100 stay raw, and so does empty content.
  if (result != Z_OK || packedSize >= content.size()) return {.Bytes = std::string(content.begin(), content.end()), .Raw = true};
  packed.resize(packedSize);
  return {.Bytes = std::move(packed)};
}

} // namespace dft
