/*
 * Hands a stretch of a file to a callback through one reused buffer; a count of 0 never calls
 * take.
 */
#include <algorithm>

#include "platform/Reading.h"

namespace platform {

void ReadInPieces(BinaryFile& file, ByteBuffer& buffer, std::uint64_t count, const PieceSink& take) {
  file.RequireRemaining(count);
  while (count > 0) {
    const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(count, ReadPieceSize));
    take(ReadInto(file, buffer, size));
    count -= size;
  }
}

} // namespace platform
