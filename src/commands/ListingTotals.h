#pragma once

#include <cstdint>
#include <optional>

#include "dft/Entry.h"

namespace dft {

// The totals of a listing: over one container's entries, or over every
// container of a run.
struct ListingTotals {
  std::uint64_t Entries = 0;
  // Over the entries whose sizes the layout tells.
  std::uint64_t Size = 0, PackedSize = 0;
  // Entries whose size or packed size the layout does not tell.
  std::uint64_t UnknownSizes = 0;

  void Add(const Entry& entry);
  void Add(const ListingTotals& other);

  // PackedSize / Size: how much of its size the data takes in the
  // container; none when Size is 0.
  std::optional<double> Ratio() const;
};

} // namespace dft
