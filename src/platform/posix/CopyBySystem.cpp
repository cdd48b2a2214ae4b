#include "platform/posix/CopyBySystem.h"

#include <cerrno>
#include <sys/sendfile.h>
#include <unistd.h>

#include "failures/Failures.h"
#include "platform/posix/IoResultCodes.h"

namespace platform::posix {

namespace {

// The ways the system copies, in the order they are tried: copy_file_range
// also shares blocks where the file system can, but copies only within one
// file system (or between two of one kind); sendfile copies into a file of
// any kind that can be written.
enum class Way { CopyFileRange, SendFile, None };

// The errors that say the system will not copy this way between these two
// files, as opposed to a read or a write that failed.
bool Refused(int error) { return error == EXDEV || error == EINVAL || error == EOPNOTSUPP || error == ENOSYS || error == EPERM; }

ssize_t CopyOnce(Way way, int from, std::int64_t position, std::size_t count, int to) {
  if (way == Way::CopyFileRange) {
    loff_t at = position;
    return ::copy_file_range(from, &at, to, nullptr, count, 0);
  }
  off_t at = position;
  return ::sendfile(to, from, &at, count);
}

} // namespace

std::size_t CopyBySystem(int from, std::int64_t position, std::size_t count, int to) {
  Way way = Way::CopyFileRange;
  std::size_t copied = 0;
  while (copied < count && way != Way::None) {
    const ssize_t done = CopyOnce(way, from, position + static_cast<std::int64_t>(copied), count - copied, to);
    if (done < 0 && errno == EINTR) continue;
    if (done < 0 && Refused(errno)) {
      way = way == Way::CopyFileRange ? Way::SendFile : Way::None;
      continue;
    }
    if (done < 0) throw EInOutError(IoResultFromErrno(errno));
    if (done == 0) throw EInOutError(IoResult::ReadBeyondEnd);
    copied += static_cast<std::size_t>(done);
  }
  return copied;
}

} // namespace platform::posix
