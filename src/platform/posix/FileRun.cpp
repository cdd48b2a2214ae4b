#include "platform/posix/FileRun.h"

#include <algorithm>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "failures/Failures.h"
#include "platform/posix/ReadingAt.h"

namespace platform {

namespace {

// The pages of a run are brought in this much at a time: what it adds to the
// process's resident memory at most, whatever the run's size. Larger windows
// were no faster.
constexpr std::size_t CheckWindow = std::size_t{1} << 20;

// Brings in the pages of the count bytes from position on, which lie in one
// window of the file starting at windowStart (a multiple of the page size),
// and gives them up again. Where the system cannot map them or bring them in
// (a failed read, a file cut shorter, a system that cannot do it), they are
// read through scratch instead, which fails as a read of them would.
void BringIn(int handle, std::int64_t windowStart, std::int64_t position, std::size_t count, ByteBuffer& scratch) {
  const std::size_t length = static_cast<std::size_t>(position - windowStart) + count;
  void* pages = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, handle, windowStart);
  if (pages != MAP_FAILED) {
    const bool broughtIn = ::madvise(pages, length, MADV_POPULATE_READ) == 0;
    ::munmap(pages, length);
    if (broughtIn) return;
  }
  scratch.Reserve(count);
  posix::ReadExactlyAt(handle, scratch.First(count), position);
}

} // namespace

std::vector<FileBytes::Run*>& FileBytes::Run::Alive() {
  static std::vector<Run*> runs;
  return runs;
}

std::unique_ptr<FileBytes::Run> FileBytes::Run::Of(int handle, dev_t device, ino_t inode, std::int64_t position,
                                                   std::size_t count, ByteBuffer& scratch) {
  static const long pageSize = ::sysconf(_SC_PAGESIZE);
  const std::int64_t page = pageSize > 0 ? pageSize : 4096;
  const std::int64_t end = position + static_cast<std::int64_t>(count);
  for (std::int64_t windowStart = position - position % page; windowStart < end;
       windowStart += static_cast<std::int64_t>(CheckWindow)) {
    const std::int64_t from = std::max(windowStart, position);
    const std::int64_t to = std::min(windowStart + static_cast<std::int64_t>(CheckWindow), end);
    BringIn(handle, windowStart, from, static_cast<std::size_t>(to - from), scratch);
  }
  std::unique_ptr<Run> run(new (std::nothrow) Run(handle, device, inode, position, count));
  if (!run) throw EOutOfMemory();
  Alive().push_back(run.get());
  return run;
}

FileBytes::Run::Run(int handle, dev_t device, ino_t inode, std::int64_t position, std::size_t count)
    : Handle(handle), Device(device), Inode(inode), Position(position), Count(count) {}

FileBytes::Run::~Run() {
  auto& alive = Alive();
  alive.erase(std::remove(alive.begin(), alive.end(), this), alive.end());
}

std::optional<std::span<const char>> FileBytes::Run::ReadAway() const {
  if (!copy_) return std::nullopt;
  return std::span<const char>(copy_.get(), Count);
}

void FileBytes::Run::CopyAway() {
  if (copy_) return;
  std::unique_ptr<char[]> copy(new (std::nothrow) char[Count]);
  if (!copy) throw EOutOfMemory();
  // The file is the same, not yet truncated.
  posix::ReadExactlyAt(Handle, {copy.get(), Count}, Position);
  copy_ = std::move(copy);
}

void posix::CopyAwayRunsOf(const std::string& path) {
  auto& alive = FileBytes::Run::Alive();
  if (alive.empty()) return;
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return;
  for (auto* run : alive) {
    if (run->Device == status.st_dev && run->Inode == status.st_ino) run->CopyAway();
  }
}

} // namespace platform
