#include <string>

#include "failures/Failures.h"
#include "platform/Console.h"
#include "platform/OperatingSystem.h"

namespace platform {

namespace {

// Bytes after the last complete line, waiting for their line end.
std::string& PartialLine() {
  static std::string partial;
  return partial;
}

void Send(std::string_view bytes) {
  const std::int32_t code = os::WriteAllToStandardOutput(bytes);
  if (code != 0) throw EInOutError(code);
}

} // namespace

void FlushStandardOutput() {
  std::string pending = std::move(PartialLine());
  PartialLine().clear();
  Send(pending);
}

void WriteStandardOutput(std::string_view bytes) {
  std::string& partial = PartialLine();
  const std::size_t lastLineEnd = bytes.rfind('\n');
  if (lastLineEnd == std::string_view::npos) {
    partial.append(bytes);
    return;
  }
  // Every line that is complete now goes out now, whatever standard output
  // is: a reader at the other end of a pipe sees each line as it is made.
  std::string complete = std::move(partial);
  partial.assign(bytes.substr(lastLineEnd + 1));
  complete.append(bytes.substr(0, lastLineEnd + 1));
  Send(complete);
}

} // namespace platform
