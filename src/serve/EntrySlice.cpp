#include "serve/EntrySlice.h"

#include <algorithm>
#include <vector>

namespace dft {

namespace {

constexpr std::size_t PieceSize = 64 * 1024;

// Reads the reader's bytes up to offset + count, handing take those from
// offset on; returns whether the entry goes on behind them.
bool Stretch(EntryReader& reader, std::uint64_t offset, std::uint64_t count, const PieceSink& take) {
  std::vector<char> buffer(PieceSize);
  std::uint64_t position = 0;
  const std::uint64_t end = offset + count;
  while (position < end) {
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), end - position));
    const std::size_t got = reader.Read(std::span(buffer.data(), wanted));
    if (got == 0) return false;
    const std::uint64_t pieceEnd = position + got;
    if (pieceEnd > offset) {
      const std::size_t skip = position < offset ? static_cast<std::size_t>(offset - position) : 0;
      take(std::span<const char>(buffer.data() + skip, got - skip));
    }
    position = pieceEnd;
  }
  char next = 0;
  return reader.Read(std::span(&next, 1)) == 1;
}

} // namespace

Slice ReadSlice(Container& container, const Entry& entry, std::uint64_t offset, std::size_t count) {
  Slice slice;
  EntryReader reader = container.OpenEntry(entry);
  slice.More =
      Stretch(reader, offset, count, [&](std::span<const char> piece) { slice.Bytes.append(piece.data(), piece.size()); });
  reader.Close();
  return slice;
}

void CopyStretch(Container& container, const Entry& entry, std::uint64_t offset, std::uint64_t count, const PieceSink& take) {
  EntryReader reader = container.OpenEntry(entry);
  Stretch(reader, offset, count, take);
  reader.Close();
}

} // namespace dft
