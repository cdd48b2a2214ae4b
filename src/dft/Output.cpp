#include "dft/Output.h"

#include <string>

#include "platform/Console.h"

namespace {

std::string WithLineEnd(std::string_view text) {
  std::string line;
  line.reserve(text.size() + platform::LineEnd.size());
  return line.append(text).append(platform::LineEnd);
}

} // namespace

void Output::Line(std::string_view text) { Write(WithLineEnd(text)); }

void Output::ErrorLine(std::string_view text) { WriteError(WithLineEnd(text)); }

// failed_ is set ahead of each write and cleared after it, so that a write
// that raises leaves it set.
void StandardStreams::Write(std::string_view bytes) {
  failed_ = true;
  platform::WriteStandardOutputBlock(bytes);
  failed_ = false;
}

void StandardStreams::WriteError(std::string_view bytes) { platform::WriteStandardError(bytes); }

void StandardStreams::Finish() {
  failed_ = true;
  platform::FlushStandardOutput();
  failed_ = false;
}

bool StandardStreams::ReaderGone() const { return failed_ && platform::StandardOutputReaderGone(); }

bool StandardStreams::ErrorIsTerminal() const { return platform::StandardErrorIsTerminal(); }

std::size_t StandardStreams::ErrorWidth() const { return platform::StandardErrorWidth(); }
