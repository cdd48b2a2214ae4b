#pragma once

#include <cstddef>
#include <exception>
#include <string>
#include <string_view>

namespace dft {

// Where dft's output goes: standard output and standard error, or whatever
// stands in for them when dft runs inside another program.
class Output {
public:
  virtual ~Output() = default;

  // Bytes for standard output: listing lines, JSON lines, entry bytes.
  virtual void Write(std::string_view bytes) = 0;
  // Bytes for standard error: messages.
  virtual void WriteError(std::string_view bytes) = 0;
  // Sends whatever was gathered for standard output: at the end of the run
  // and of each container, so that a reader sees each container's lines
  // once it is read.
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

// The process's own standard output and standard error. Lines for standard
// output are gathered and written 64 KiB at a time, as a listing of many
// entries would otherwise cost a system call per line; whatever was gathered
// goes out before anything is written to standard error, so that the two
// keep their order where they meet. A failed write to standard output
// raises EInOutError.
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
  void SendGathered();
  void RaiseFailureMet();

  std::string gathered_; // for standard output, not yet written
  bool failed_ = false;
  // A failed write of the gathered bytes ahead of a message for standard
  // error: raised at the next write to standard output or the next Finish,
  // as a message must reach standard error whatever standard output is.
  std::exception_ptr failureMet_;
};

// Drops everything: for running dft where only its exit code matters.
class DroppedOutput final : public Output {
public:
  void Write(std::string_view) override {}
  void WriteError(std::string_view) override {}
};

} // namespace dft
