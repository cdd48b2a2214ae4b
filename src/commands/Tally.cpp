/*
 * Counts entries by their worst findings: BeginEntry must precede an entry's Note calls, because
 * it resets the flags that keep one entry from counting twice.
 */
#include "commands/Tally.h"

namespace dft {

Outcome Worse(Outcome a, Outcome b) { return static_cast<int>(a) > static_cast<int>(b) ? a : b; }

void Tally::BeginEntry() {
  ++checked_;
  entryDamaged_ = entryRefused_ = false;
}

void Tally::Note(const Problem& problem) {
  switch (problem.Level) {
  case Severity::Damaged:
    // Two Damaged problems and one Refused in an entry add 1 to damaged_ and 1 to refused_.
    if (!entryDamaged_) ++damaged_;
    entryDamaged_ = true;
    break;
  case Severity::Refused:
    if (!entryRefused_) ++refused_;
    entryRefused_ = true;
    break;
  case Severity::Warning: ++warnings_; break;
  }
  if (problem.NotReached) notReached_ += *problem.NotReached;
}

void Tally::Add(const Tally& other) {
  checked_ += other.checked_;
  damaged_ += other.damaged_;
  refused_ += other.refused_;
  warnings_ += other.warnings_;
  notReached_ += other.notReached_;
}

} // namespace dft
