#pragma once

#include <cstdint>

#include "dft/Problem.h"

namespace dft {

// How a command ends for one container, and for the whole run: the exit
// code.
enum class Outcome {
  Clean = 0,      // everything read, nothing damaged or refused
  Faulty = 1,     // read through, but damaged, cut or refused entries, or a missing entry
  Unreadable = 2, // the container could not be read at all
};

// The worse of two outcomes.
Outcome Worse(Outcome a, Outcome b);

// What a command found in one container, entry by entry: an entry counts as
// damaged, or refused, once however many problems of that kind it has.
class Tally {
public:
  void BeginEntry();
  void Note(const Problem& problem);
  // Adds another container's counts, for a run's totals.
  void Add(const Tally& other);

  std::uint64_t Checked() const { return checked_; }
  std::uint64_t Damaged() const { return damaged_; }
  std::uint64_t Refused() const { return refused_; }
  std::uint64_t Warnings() const { return warnings_; }
  // Entries that the walk could not reach after it ended early.
  std::uint64_t NotReached() const { return notReached_; }
  Outcome Result() const { return damaged_ + refused_ > 0 ? Outcome::Faulty : Outcome::Clean; }

private:
  std::uint64_t checked_ = 0, damaged_ = 0, refused_ = 0, warnings_ = 0, notReached_ = 0;
  bool entryDamaged_ = false, entryRefused_ = false;
};

} // namespace dft
