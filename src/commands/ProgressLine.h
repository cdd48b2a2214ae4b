#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "commands/Output.h"
#include "dft/Entry.h"

namespace dft {

// The progress of dft extract and dft test: one line on standard error that
// draws itself over and over (a carriage return, the text, blanks over what
// the last text left), and is wiped before any other output and at the end.
//
// It costs no measurable time: the clock is read once per entry and once per
// CheckEvery bytes read, and the line is drawn at most every
// RedrawInterval; the position in the container and the entry's name are
// asked for only then.
class ProgressLine {
public:
  static constexpr std::size_t CheckEvery = 1 << 20;
  static constexpr std::chrono::milliseconds RedrawInterval{200};

  // width: the terminal's columns, 0 when not told; containers: how many the
  // run has.
  ProgressLine(Output& output, std::size_t width, std::size_t containers)
      : output_(output), width_(width), containers_(containers) {}
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;
  ~ProgressLine() { Clear(); }

  // The container at position (from 1) of the run, of total bytes, begins.
  // The run's first container is shown at once, each later one when its turn
  // to be drawn comes.
  void Begin(const std::string& container, std::uint64_t total, std::size_t position);
  // The entry now under way: it must live until the next one is met.
  // True when the line is to be drawn again.
  bool DueAtEntry(const Entry& entry);
  // True when the line is to be drawn again after bytes more were read.
  bool DueAfter(std::size_t bytes);
  // Draws the line with done bytes of the container passed.
  void Show(std::uint64_t done);
  // Wipes the line, if it is drawn.
  void Clear();

private:
  using Clock = std::chrono::steady_clock;

  bool IntervalPassed();

  Output& output_;
  std::size_t width_;
  std::size_t containers_;
  std::string container_; // escaped for the terminal
  std::size_t position_ = 1;
  std::uint64_t total_ = 0;
  const Entry* entry_ = nullptr;
  Clock::time_point begun_{};
  std::optional<Clock::time_point> drawn_; // when the line was last drawn
  std::size_t bytesSinceCheck_ = 0;
  std::size_t shownLength_ = 0; // of the text on the terminal now; 0 when wiped
};

// Whether a run draws the line: as asked with --progress or --no-progress,
// else where standard error is a terminal.
bool ShowsProgress(const std::optional<bool>& asked, const Output& output);

// The output of a run that draws a progress line: messages, and lines for
// standard output (which may be the same terminal), go out only after the
// line was wiped, so that nothing is mixed into it.
class OutputBesideProgress final : public Output {
public:
  OutputBesideProgress(Output& output, ProgressLine* progress) : output_(output), progress_(progress) {}

  void Write(std::string_view bytes) override;
  void WriteError(std::string_view bytes) override;
  void Finish() override { output_.Finish(); }
  bool WriteFailed() const override { return output_.WriteFailed(); }
  bool ReaderGone() const override { return output_.ReaderGone(); }

private:
  Output& output_;
  ProgressLine* progress_;
};

} // namespace dft
