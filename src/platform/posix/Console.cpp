/*
 * Writes to the standard streams directly through their descriptors and answers questions about
 * standard error's terminal. A failed write to standard output becomes an I/O result code, and a
 * broken pipe is also remembered for StandardOutputReaderGone; failures on standard error are
 * dropped.
 */
#include "platform/Console.h"

#include <cerrno>
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/OperatingSystem.h"
#include "platform/posix/IoResultCodes.h"

namespace platform {

const std::string_view LineEnd = "\n";

namespace {

// Writes all bytes to a descriptor; on failure returns the errno value.
int WriteAll(int handle, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(handle, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return errno;
    // Zero bytes taken sets no errno; without this return the loop could repeat forever.
    if (put == 0) return ENOSPC;
    // A write may take only part: after 4096 of 10000 bytes, the next call offers the remaining
    // 5904.
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return 0;
}

bool readerGone = false;

} // namespace

std::int32_t os::WriteAllToStandardOutput(std::string_view bytes) {
  const int error = WriteAll(STDOUT_FILENO, bytes);
  if (error == EPIPE) readerGone = true;
  return error == 0 ? 0 : posix::IoResultFromErrno(error);
}

bool StandardOutputReaderGone() { return readerGone; }

void WriteStandardError(std::string_view bytes) { WriteAll(STDERR_FILENO, bytes); }

bool StandardErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

std::size_t StandardErrorWidth() {
  struct winsize size {};
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

} // namespace platform
