#pragma once

#include <cstddef>
#include <string_view>

// Where dft's output goes: standard output and standard error, or whatever
// stands in for them when dft runs inside another program.
class Output {
public:
  virtual ~Output() = default;

  // Bytes for standard output: listing lines, JSON lines, entry bytes.
  virtual void Write(std::string_view bytes) = 0;
  // Bytes for standard error: messages.
  virtual void WriteError(std::string_view bytes) = 0;
  // Sends whatever was gathered for standard output.
  virtual void Finish() {}
  // True once a write to standard output failed: nothing more can reach it,
  // so a failure met afterwards belongs to the output, not to a container.
  virtual bool WriteFailed() const { return false; }
  // True once a write to standard output failed because its reader has gone
  // (a pipe closed at the other end, as by head): the run is to end quietly.
  virtual bool ReaderGone() const { return false; }
  // Whether standard error is a terminal, where a progress line may be
  // drawn, and its width in columns (0: not told).
  virtual bool ErrorIsTerminal() const { return false; }
  virtual std::size_t ErrorWidth() const { return 0; }

  // A line of text, ended with the platform's line end.
  void Line(std::string_view text);
  void ErrorLine(std::string_view text);
};

// The process's own standard output and standard error. A failed write to
// standard output raises EInOutError.
class StandardStreams final : public Output {
public:
  void Write(std::string_view bytes) override;
  void WriteError(std::string_view bytes) override;
  void Finish() override;
  bool WriteFailed() const override { return failed_; }
  bool ReaderGone() const override;
  bool ErrorIsTerminal() const override;
  std::size_t ErrorWidth() const override;

private:
  bool failed_ = false;
};

// Drops everything: for running dft where only its exit code matters.
class DroppedOutput final : public Output {
public:
  void Write(std::string_view) override {}
  void WriteError(std::string_view) override {}
};
