#include "platform/posix/OpenBeneath.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifdef SYS_openat2
#include <linux/openat2.h>
#endif

namespace platform::posix {

namespace {

#ifdef SYS_openat2
// Set once the system answered that it has no openat2 (before Linux 5.6, or
// a sandbox that filters it out).
bool withoutOpenat2 = false;

int OpenWithoutLinks(int folder, const char* path, int flags, mode_t mode) {
  open_how how{};
  how.flags = static_cast<unsigned>(flags);
  // openat2 refuses a mode where nothing is created.
  how.mode = (flags & O_CREAT) != 0 ? mode : 0;
  how.resolve = RESOLVE_NO_SYMLINKS;
  long handle;
  do {
    handle = ::syscall(SYS_openat2, folder, path, &how, sizeof how);
  } while (handle < 0 && errno == EINTR);
  if (handle < 0 && errno == ENOSYS) withoutOpenat2 = true;
  return static_cast<int>(handle);
}
#endif

} // namespace

int OpenBeneath(int folder, const char* path, int flags, mode_t mode, bool noLinks) {
  flags |= O_CLOEXEC;
#ifdef SYS_openat2
  if (noLinks && !withoutOpenat2) {
    const int handle = OpenWithoutLinks(folder, path, flags, mode);
    if (handle >= 0 || !withoutOpenat2) return handle;
  }
#endif
  if (noLinks) flags |= O_NOFOLLOW;
  int handle;
  do {
    handle = ::openat(folder, path, flags, mode);
  } while (handle < 0 && errno == EINTR);
  return handle;
}

} // namespace platform::posix
