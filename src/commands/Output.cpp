#include "commands/Output.h"

#include <string>
#include <utility>

#include "failures/Failures.h"
#include "platform/Console.h"

namespace dft {

namespace {

// Gathered bytes are written once they reach this size; a block at least
// this large goes out by itself, uncopied.
constexpr std::size_t GatheredSize = 64 * 1024;

std::string WithLineEnd(std::string_view text) {
  std::string line;
  line.reserve(text.size() + platform::LineEnd.size());
  return line.append(text).append(platform::LineEnd);
}

} // namespace

void Output::Line(std::string_view text) { Write(WithLineEnd(text)); }

void Output::ErrorLine(std::string_view text) { WriteError(WithLineEnd(text)); }

void StandardStreams::Write(std::string_view bytes) {
  RaiseFailureMet();
  if (bytes.size() >= GatheredSize) {
    SendGathered();
    failed_ = true;
    platform::WriteStandardOutputBlock(bytes);
    failed_ = false;
    return;
  }
  gathered_.append(bytes);
  if (gathered_.size() >= GatheredSize) SendGathered();
}

void StandardStreams::WriteError(std::string_view bytes) {
  try {
    SendGathered();
  } catch (const Exception&) {
    failureMet_ = std::current_exception();
  }
  platform::WriteStandardError(bytes);
}

void StandardStreams::Finish() {
  RaiseFailureMet();
  SendGathered();
  failed_ = true;
  platform::FlushStandardOutput();
  failed_ = false;
}

void StandardStreams::RaiseFailureMet() {
  if (!failureMet_) return;
  std::rethrow_exception(std::exchange(failureMet_, nullptr));
}

// failed_ is set ahead of each write and cleared after it, so that a write
// that raises leaves it set. What could not be sent is dropped.
void StandardStreams::SendGathered() {
  if (gathered_.empty()) return;
  const std::string bytes = std::move(gathered_);
  gathered_.clear();
  failed_ = true;
  platform::WriteStandardOutputBlock(bytes);
  failed_ = false;
}

bool StandardStreams::ReaderGone() const { return failed_ && platform::StandardOutputReaderGone(); }

bool StandardStreams::ErrorIsTerminal() const { return platform::StandardErrorIsTerminal(); }

std::size_t StandardStreams::ErrorWidth() const { return platform::StandardErrorWidth(); }

} // namespace dft
