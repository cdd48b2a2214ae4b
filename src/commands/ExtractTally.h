#pragma once

#include <array>
#include <cstdint>

#include "commands/Tally.h"

namespace dft {

// What became of one entry that dft extract took: each lands in exactly one
// count.
enum class EntryFate {
  Extracted, // its file written whole (warnings aside)
  Skipped,   // left as it is: an existing file kept, or a packing method extraction skips
  Refused,   // not written because of its name
  Damaged,   // its data damaged or cut short: written as far as extraction writes it, or not at all
  Failed,    // its file could not be created or written
};

// The fates of one container's entries.
class ExtractTally {
public:
  void Count(EntryFate fate) { ++counts_[static_cast<std::size_t>(fate)]; }
  std::uint64_t Of(EntryFate fate) const { return counts_[static_cast<std::size_t>(fate)]; }
  // Faulty when any entry was refused, damaged or failed.
  Outcome Result() const {
    return Of(EntryFate::Refused) + Of(EntryFate::Damaged) + Of(EntryFate::Failed) > 0 ? Outcome::Faulty : Outcome::Clean;
  }

private:
  std::array<std::uint64_t, 5> counts_{};
};

} // namespace dft
