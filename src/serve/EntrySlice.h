#pragma once

#include <cstdint>
#include <string>

#include "dft/Container.h"

namespace dft {

// A stretch of an entry's bytes, as extraction writes them.
struct Slice {
  std::string Bytes;
  bool More = false; // the entry goes on behind it
};

// Count bytes of the entry from offset on (fewer at its end), decoding
// only as far as they reach, plus one byte to tell whether more follow:
// the first page of a large entry costs its first piece.
Slice ReadSlice(Container& container, const Entry& entry, std::uint64_t offset, std::size_t count);

// Hands take count bytes of the entry from offset on, a piece at a time,
// decoding no further than they reach.
void CopyStretch(Container& container, const Entry& entry, std::uint64_t offset, std::uint64_t count, const PieceSink& take);

} // namespace dft
