/*
 * Copies all of standard input into a temporary file, so that a stream that may be a pipe can be
 * opened by path. The constructor does the whole copy and leaves the path in path_; the destructor
 * removes the name, if one is left, and closes the handle. A path under /proc/self/fd leads to the
 * bytes only while handle_ stays open.
 */
#include "platform/StandardInputCopy.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include "failures/Failures.h"
#include "platform/posix/IoResultCodes.h"

namespace platform {

namespace {

constexpr std::size_t PieceSize = 1 << 20;

[[noreturn]] void RaiseFromErrno(RaiseSite site = CallerSite()) { throw EInOutError(posix::IoResultFromErrno(errno), site); }

// The folder for temporary files: TMPDIR, else /tmp.
std::string TemporaryFolder() {
  const char* folder = std::getenv("TMPDIR");
  return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

void WriteAll(int handle, const char* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t written = ::write(handle, bytes, count);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) RaiseFromErrno();
    bytes += written;
    count -= static_cast<std::size_t>(written);
  }
}

} // namespace

StandardInputCopy::StandardInputCopy() {
  // mkostemp writes the name it picked over the six X's, in this very string.
  std::string name = TemporaryFolder() + "/.dft-stdin-XXXXXX";
  handle_ = ::mkostemp(name.data(), O_CLOEXEC);
  if (handle_ < 0) RaiseFromErrno();
  namedPath_ = name;
  // Without a name, nothing can be left behind; the open handle keeps the
  // bytes, and /proc opens them again.
  const std::string unnamed = "/proc/self/fd/" + std::to_string(handle_);
  // Readability is tested before the name goes: the other way round, a failed test would leave no
  // path to the bytes.
  if (::access(unnamed.c_str(), R_OK) == 0 && ::unlink(name.c_str()) == 0) {
    path_ = unnamed;
    // Empty tells the destructor that no name is left to remove.
    namedPath_.clear();
  } else {
    path_ = name;
  }
  std::vector<char> piece(PieceSize);
  while (true) {
    const ssize_t got = ::read(STDIN_FILENO, piece.data(), piece.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) RaiseFromErrno();
    if (got == 0) break;
    WriteAll(handle_, piece.data(), static_cast<std::size_t>(got));
  }
}

StandardInputCopy::~StandardInputCopy() {
  if (!namedPath_.empty()) ::unlink(namedPath_.c_str());
  if (handle_ >= 0) ::close(handle_);
}

} // namespace platform
