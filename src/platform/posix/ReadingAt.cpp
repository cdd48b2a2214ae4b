/*
 * Reads at given positions through pread, which leaves the handle's own offset alone; the exact
 * read repeats the retrying one until its span is full.
 */
#include "platform/posix/ReadingAt.h"

#include <cerrno>
#include <unistd.h>

#include "failures/Failures.h"
#include "platform/posix/IoResultCodes.h"

namespace platform::posix {

ssize_t ReadAtRetrying(int handle, char* bytes, std::size_t count, std::int64_t position) {
  ssize_t got;
  do {
    got = ::pread(handle, bytes, count, position);
  } while (got < 0 && errno == EINTR);
  return got;
}

void ReadExactlyAt(int handle, std::span<char> bytes, std::int64_t position) {
  while (!bytes.empty()) {
    const ssize_t got = ReadAtRetrying(handle, bytes.data(), bytes.size(), position);
    if (got < 0) throw EInOutError(IoResultFromErrno(errno));
    // Zero means the end of the file here, since the span asked for is not empty.
    if (got == 0) throw EInOutError(IoResult::ReadBeyondEnd);
    bytes = bytes.subspan(static_cast<std::size_t>(got));
    position += got;
  }
}

} // namespace platform::posix
