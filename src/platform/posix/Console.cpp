#include "platform/Console.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "failures/Failures.h"
#include "platform/posix/IoResultCodes.h"

namespace platform {

const std::string_view LineEnd = "\n";

namespace {

constexpr std::size_t BlockSize = 64 * 1024;

// Lines go out at once to a terminal, and to a stream that cannot be written
// at all, so that its failure shows at the first line; otherwise in blocks.
bool WritesAtOnce() {
  const int flags = ::fcntl(STDOUT_FILENO, F_GETFL);
  return ::isatty(STDOUT_FILENO) == 1 || flags < 0 || (flags & O_ACCMODE) == O_RDONLY;
}

struct StandardOutput {
  std::string Pending;
  bool AtOnce = WritesAtOnce();
};

StandardOutput& Output() {
  static StandardOutput output;
  return output;
}

// Writes all bytes to a descriptor; on failure returns the errno value.
int WriteAll(int handle, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(handle, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return errno;
    if (put == 0) return ENOSPC;
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return 0;
}

} // namespace

void FlushStandardOutput() {
  std::string& pending = Output().Pending;
  const int error = WriteAll(STDOUT_FILENO, pending);
  pending.clear();
  if (error != 0) throw EInOutError(posix::IoResultFromErrno(error));
}

void WriteStandardOutput(std::string_view bytes) {
  StandardOutput& output = Output();
  output.Pending.append(bytes);
  if (output.AtOnce || output.Pending.size() >= BlockSize) FlushStandardOutput();
}

void WriteStandardError(std::string_view bytes) { WriteAll(STDERR_FILENO, bytes); }

} // namespace platform
