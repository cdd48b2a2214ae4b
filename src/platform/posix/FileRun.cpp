#include "platform/posix/FileRun.h"

#include <algorithm>
#include <new>
#include <sys/stat.h>

#include "failures/Failures.h"
#include "platform/posix/ReadingAt.h"

namespace platform {

namespace {

// A run left in its file is brought in and written this much at a time: what
// it adds to the process's resident memory at most, whatever its size.
// Larger windows were no faster.
constexpr std::int64_t Window = std::int64_t{1} << 20;

using WindowSink = std::function<void(std::span<const char>)>;

// Hands the count bytes from position on to take a window at a time, each
// window mapped and its pages brought in; where the system cannot, the
// window is read through scratch instead, which fails as a read of it would.
void ForEachWindowOf(int handle, std::int64_t position, std::size_t count, ByteBuffer& scratch, const WindowSink& take) {
  const std::int64_t end = position + static_cast<std::int64_t>(count);
  for (std::int64_t from = position; from < end;) {
    // Windows end at multiples of their size, so that they map whole pages.
    const std::int64_t to = std::min(end, (from / Window + 1) * Window);
    const auto size = static_cast<std::size_t>(to - from);
    if (const auto pages = posix::MappedPages::Of(handle, from, size)) {
      take(pages->Bytes());
    } else {
      scratch.Reserve(size);
      posix::ReadExactlyAt(handle, scratch.First(size), from);
      take(scratch.First(size));
    }
    from = to;
  }
}

} // namespace

std::vector<FileBytes::Run*>& FileBytes::Run::Alive() {
  static std::vector<Run*> runs;
  return runs;
}

std::unique_ptr<FileBytes::Run> FileBytes::Run::Of(int handle, dev_t device, ino_t inode, std::int64_t position,
                                                   std::size_t count, ByteBuffer& scratch) {
  // Each window's pages are brought in and given up again: a read that fails
  // does so now, before the caller writes anything.
  ForEachWindowOf(handle, position, count, scratch, [](std::span<const char>) {});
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

std::optional<std::span<const char>> FileBytes::Run::Bytes() const {
  if (copy_) return std::span<const char>(copy_.get(), Count);
  return std::nullopt;
}

void FileBytes::Run::ForEachWindow(ByteBuffer& scratch, const WindowSink& take) const {
  ForEachWindowOf(Handle, Position, Count, scratch, take);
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
