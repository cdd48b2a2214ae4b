/*
 * Adds up entry counts and sizes, first per container and then over a run.
 */
#include "commands/ListingTotals.h"

namespace dft {

void ListingTotals::Add(const Entry& entry) {
  ++Entries;
  // An entry with just one size known adds neither, so Ratio compares sums over the same entries.
  if (!entry.Size || !entry.PackedSize) {
    ++UnknownSizes;
    return;
  }
  Size += *entry.Size;
  PackedSize += *entry.PackedSize;
}

void ListingTotals::Add(const ListingTotals& other) {
  Entries += other.Entries;
  Size += other.Size;
  PackedSize += other.PackedSize;
  UnknownSizes += other.UnknownSizes;
}

std::optional<double> ListingTotals::Ratio() const {
  if (Size == 0) return std::nullopt;
  return static_cast<double>(PackedSize) / static_cast<double>(Size);
}

} // namespace dft
