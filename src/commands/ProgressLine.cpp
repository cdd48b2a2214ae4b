/*
 * Decides when the progress line is due, draws it and wipes it. DueAtEntry and DueAfter only
 * answer whether to draw; the caller then calls Show with its position. Begin must come first,
 * since it sets the container, total and start time that Show reads.
 */
#include "commands/ProgressLine.h"

#include "commands/EscapedName.h"
#include "commands/ProgressText.h"

namespace dft {

void ProgressLine::Begin(const std::string& container, std::uint64_t total, std::size_t position) {
  container_ = EscapedName(container);
  position_ = position;
  // Keeps Show from reaching an entry of the container before.
  entry_ = nullptr;
  total_ = total;
  begun_ = Clock::now();
  bytesSinceCheck_ = 0;
  if (!drawn_ || IntervalPassed()) Show(0);
}

bool ProgressLine::DueAtEntry(const Entry& entry) {
  entry_ = &entry;
  bytesSinceCheck_ = 0;
  return IntervalPassed();
}

bool ProgressLine::DueAfter(std::size_t bytes) {
  bytesSinceCheck_ += bytes;
  if (bytesSinceCheck_ < CheckEvery) return false;
  // With reads of 65536 bytes the sixteenth gets here, at 1048576; bytes past the limit are
  // dropped, not carried over.
  bytesSinceCheck_ = 0;
  return IntervalPassed();
}

bool ProgressLine::IntervalPassed() { return !drawn_ || Clock::now() - *drawn_ >= RedrawInterval; }

void ProgressLine::Show(std::uint64_t done) {
  const auto now = Clock::now();
  const std::string entry = entry_ ? EscapedName(EntryLabel(*entry_)) : std::string();
  const std::string text = ProgressText({.Container = container_,
                                         .Done = done,
                                         .Total = total_,
                                         .Seconds = std::chrono::duration<double>(now - begun_).count(),
                                         .Position = position_,
                                         .Count = containers_,
                                         .Entry = entry},
                                        width_);
  std::string line = "\r" + text;
  if (text.size() < shownLength_) line.append(shownLength_ - text.size(), ' ');
  output_.WriteError(line);
  // The longer length is kept: 45 bytes after 60 are followed by 15 blanks, and Clear must still
  // wipe all 60.
  shownLength_ = std::max(text.size(), shownLength_);
  drawn_ = now;
}

void ProgressLine::Clear() {
  // drawn_ stays set, so after a wipe the interval still counts from the last draw.
  if (shownLength_ == 0) return;
  output_.WriteError("\r" + std::string(shownLength_, ' ') + "\r");
  shownLength_ = 0;
}

bool ShowsProgress(const std::optional<bool>& asked, const Output& output) { return asked.value_or(output.ErrorIsTerminal()); }

void OutputBesideProgress::Write(std::string_view bytes) {
  if (progress_ != nullptr) progress_->Clear();
  output_.Write(bytes);
}

void OutputBesideProgress::WriteError(std::string_view bytes) {
  if (progress_ != nullptr) progress_->Clear();
  output_.WriteError(bytes);
}

} // namespace dft
