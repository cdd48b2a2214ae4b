#include "platform/DurableOutputs.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "failures/Failures.h"
#include "platform/posix/CreatedOutputs.h"
#include "platform/posix/IoResultCodes.h"

namespace platform {

namespace {

// One syncfs per container and file system, rather than an fsync of each
// file and folder written: on a batch of small bundles it costs a fifth to a
// seventh as much, as each fsync waits for a journal commit of its own.
//
// A handle on a file system that received outputs since the last sync:
// syncfs flushes the file system of the handle it is given, and the output
// files themselves are closed by then.
struct UnsyncedFileSystem {
  dev_t Device;
  int Handle;
};

struct DurableOutputs {
  bool Kept = false;
  std::vector<UnsyncedFileSystem> Unsynced;
};

DurableOutputs& State() {
  static DurableOutputs state;
  return state;
}

} // namespace

void KeepOutputsDurable() { State().Kept = true; }

void posix::NoteCreatedOutput(int handle) {
  DurableOutputs& state = State();
  if (!state.Kept) return;
  struct stat status {};
  if (::fstat(handle, &status) != 0) throw EInOutError(IoResultFromErrno(errno));
  const auto sameDevice = [&status](const UnsyncedFileSystem& known) { return known.Device == status.st_dev; };
  if (std::ranges::any_of(state.Unsynced, sameDevice)) return;
  const int kept = ::fcntl(handle, F_DUPFD_CLOEXEC, 0);
  if (kept < 0) throw EInOutError(IoResultFromErrno(errno));
  state.Unsynced.push_back({.Device = status.st_dev, .Handle = kept});
}

void MakeOutputsDurable() {
  auto& unsynced = State().Unsynced;
  while (!unsynced.empty()) {
    const int handle = unsynced.back().Handle;
    unsynced.pop_back();
    const bool synced = ::syncfs(handle) == 0;
    const int error = errno;
    ::close(handle);
    if (!synced) throw EInOutError(posix::IoResultFromErrno(error));
  }
}

} // namespace platform
