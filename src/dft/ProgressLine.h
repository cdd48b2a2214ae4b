#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "dft/Output.h"

// dft extract's progress: one line on standard error that draws itself over
// and over (a carriage return, the text, blanks over what the last text left),
// and is wiped before any message and at the end.
//
// It costs no measurable time: the clock is read once per entry and once per
// CheckEvery bytes written, and the line is drawn at most every
// RedrawInterval; the position in the container is asked for only then.
class ProgressLine {
public:
  static constexpr std::size_t CheckEvery = 1 << 20;
  static constexpr std::chrono::milliseconds RedrawInterval{200};

  // width: the terminal's columns, 0 when not told.
  ProgressLine(Output& output, std::size_t width) : output_(output), width_(width) {}
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;
  ~ProgressLine() { Clear(); }

  // A container of total bytes begins. The run's first container is shown at
  // once, each later one when its turn to be drawn comes.
  void Begin(const std::string& container, std::uint64_t total);
  // True when the line is to be drawn again: at an entry's start, or after
  // bytes more were written.
  bool DueAtEntry();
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
  std::string container_;
  std::uint64_t total_ = 0;
  Clock::time_point begun_{};
  std::optional<Clock::time_point> drawn_; // when the line was last drawn
  std::size_t bytesSinceCheck_ = 0;
  std::size_t shownLength_ = 0; // of the text on the terminal now; 0 when wiped
};

// The messages of a run that draws a progress line: each goes to standard
// error only after the line was wiped, so that no message is mixed into it.
// Everything else passes to the output unchanged.
class OutputBesideProgress final : public Output {
public:
  OutputBesideProgress(Output& output, ProgressLine* progress) : output_(output), progress_(progress) {}

  void Write(std::string_view bytes) override { output_.Write(bytes); }
  void WriteError(std::string_view bytes) override;
  void Finish() override { output_.Finish(); }
  bool WriteFailed() const override { return output_.WriteFailed(); }
  bool ReaderGone() const override { return output_.ReaderGone(); }

private:
  Output& output_;
  ProgressLine* progress_;
};
