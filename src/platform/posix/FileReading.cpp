#include "platform/posix/FileReading.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

#include "failures/Failures.h"
#include "platform/posix/ReadingAt.h"

namespace platform {

namespace {

// Large enough that small records and entries cost a fraction of a system
// call each; reads of at least this size go straight to the caller's memory.
constexpr std::size_t WindowSize = 128 * 1024;
// What is read ahead for a small read right after a large one: large data
// behind small headers (sounds, big entries) comes in turns, and bytes read
// ahead into the window cost one more copy when the large read takes them.
constexpr std::size_t ShortReadAhead = 4 * 1024;

} // namespace

std::vector<BinaryFile::Reading*>& BinaryFile::Reading::ValidReadings() {
  static std::vector<Reading*> readings;
  return readings;
}

std::mutex& BinaryFile::Reading::ValidReadingsLock() {
  static std::mutex lock;
  return lock;
}

void BinaryFile::Reading::Forget() {
  const std::lock_guard lock(ValidReadingsLock());
  auto& readings = ValidReadings();
  readings.erase(std::remove(readings.begin(), readings.end(), this), readings.end());
}

BinaryFile::Reading::Reading(int handle, dev_t device, ino_t inode, std::int64_t size)
    : Handle(handle), Device(device), Inode(inode), Size(size), window_(new (std::nothrow) char[WindowSize]) {
  if (window_) {
    const std::lock_guard lock(ValidReadingsLock());
    ValidReadings().push_back(this);
  } else {
    Valid = false;
  }
}

BinaryFile::Reading::~Reading() { Forget(); }

std::unique_ptr<BinaryFile::Reading> BinaryFile::Reading::For(int handle) {
  struct stat status {};
  if (::fstat(handle, &status) != 0 || !S_ISREG(status.st_mode)) return nullptr;
  std::unique_ptr<Reading> reading(new (std::nothrow) Reading(handle, status.st_dev, status.st_ino, status.st_size));
  if (!reading || !reading->Valid) return nullptr;
  return reading;
}

void BinaryFile::Reading::Read(std::span<char> bytes) {
  TakeFromWindow(bytes);
  while (!bytes.empty()) {
    const std::size_t ahead = lastReadDirect_ || Sparse ? std::max(bytes.size(), ShortReadAhead) : WindowSize;
    if (bytes.size() >= WindowSize || !FillWindow(ahead)) {
      // Straight into the caller's memory; a refused read ahead is repeated
      // as the exact read, which fails as it would have.
      posix::ReadExactlyAt(Handle, bytes, Position);
      Position += static_cast<std::int64_t>(bytes.size());
      EndMet.reset();
      lastReadDirect_ = true;
      return;
    }
    lastReadDirect_ = false;
    if (windowLength_ == 0) throw EInOutError(IoResult::ReadBeyondEnd);
    TakeFromWindow(bytes);
  }
}

void BinaryFile::Reading::Invalidate() {
  if (!Valid) return;
  Valid = false;
  windowLength_ = 0;
  ::lseek(Handle, Position, SEEK_SET);
  Forget();
}

bool BinaryFile::Reading::FillWindow(std::size_t count) {
  const ssize_t got = posix::ReadAtRetrying(Handle, window_.get(), count, Position);
  if (got < 0) return false;
  windowStart_ = Position;
  windowLength_ = static_cast<std::size_t>(got);
  EndMet = windowLength_ < count ? std::optional(Position + got) : std::nullopt;
  return true;
}

void BinaryFile::Reading::TakeFromWindow(std::span<char>& bytes) {
  if (Position < windowStart_ || Position >= windowStart_ + static_cast<std::int64_t>(windowLength_)) return;
  const auto offset = static_cast<std::size_t>(Position - windowStart_);
  const std::size_t count = std::min(bytes.size(), windowLength_ - offset);
  std::memcpy(bytes.data(), window_.get() + offset, count);
  bytes = bytes.subspan(count);
  Position += static_cast<std::int64_t>(count);
}

void BinaryFile::Reading::InvalidateReadingsOf(int createdHandle) {
  std::vector<Reading*> readings;
  {
    const std::lock_guard lock(ValidReadingsLock());
    if (ValidReadings().empty()) return;
    // A copy: each reading that is invalidated leaves the list.
    readings = ValidReadings();
  }
  struct stat status {};
  const bool known = ::fstat(createdHandle, &status) == 0;
  for (auto* reading : readings) {
    if (!known || (reading->Device == status.st_dev && reading->Inode == status.st_ino)) reading->Invalidate();
  }
}

} // namespace platform
