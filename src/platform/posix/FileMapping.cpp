/*
 * Presents a stretch of an open file as memory: Of maps it and brings its pages in, or returns
 * null so that the caller reads instead. Each mapping is listed in Alive from Of until its
 * destructor. CopyAwayMappingsOf walks that list before a file is truncated, and every mapping of
 * that file swaps its pages for a copy of its own. Bytes then answers from whichever of the two is
 * held. The list has no lock, so all of this belongs on one thread.
 */
#include "platform/posix/FileMapping.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "failures/Failures.h"
#include "platform/posix/IoResultCodes.h"

namespace platform {

std::vector<FileBytes::Mapping*>& FileBytes::Mapping::Alive() {
  static std::vector<Mapping*> mappings;
  return mappings;
}

std::unique_ptr<FileBytes::Mapping> FileBytes::Mapping::Of(int handle, dev_t device, ino_t inode, std::int64_t position,
                                                           std::size_t count) {
  static const long pageSize = ::sysconf(_SC_PAGESIZE);
  if (count == 0 || pageSize <= 0) return nullptr;
  // mmap takes only page-aligned file offsets, so the mapping starts at the page boundary at or
  // below position. With pages of 4096 bytes, position 10000 gives offset 1808: the mapping starts
  // at 8192 and is 1808 + count long.
  const std::size_t offset = static_cast<std::size_t>(position % pageSize);
  const std::size_t length = offset + count;
  void* pages = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, handle, position - static_cast<std::int64_t>(offset));
  if (pages == MAP_FAILED) return nullptr;
  // The pages are brought in now, so that a read that fails, or a file cut
  // shorter since it was opened, is met here and the caller's read then
  // fails as it would have: nothing is written from pages not read.
  if (::madvise(pages, length, MADV_POPULATE_READ) != 0) {
    ::munmap(pages, length);
    return nullptr;
  }
  std::unique_ptr<Mapping> mapping(new (std::nothrow) Mapping(handle, device, inode, position, count, pages, length, offset));
  // No object took the pages over, so no destructor will unmap them.
  if (!mapping) {
    ::munmap(pages, length);
    return nullptr;
  }
  Alive().push_back(mapping.get());
  return mapping;
}

FileBytes::Mapping::Mapping(int handle, dev_t device, ino_t inode, std::int64_t position, std::size_t count, void* pages,
                            std::size_t pagesLength, std::size_t offset)
    : Handle(handle), Device(device), Inode(inode), Position(position), Count(count), pages_(pages), pagesLength_(pagesLength),
      offset_(offset) {}

FileBytes::Mapping::~Mapping() {
  Unmap();
  auto& alive = Alive();
  alive.erase(std::remove(alive.begin(), alive.end(), this), alive.end());
}

std::span<const char> FileBytes::Mapping::Bytes() const {
  // CopyAway changes the answer: a span taken before it points into pages that are gone
  // afterwards.
  if (copy_) return {copy_.get(), Count};
  return {static_cast<const char*>(pages_) + offset_, Count};
}

void FileBytes::Mapping::Unmap() {
  if (pages_ == nullptr) return;
  ::munmap(pages_, pagesLength_);
  // Null marks the pages as given up, so the destructor does not unmap them again after CopyAway.
  pages_ = nullptr;
}

void FileBytes::Mapping::CopyAway() {
  if (copy_) return;
  std::unique_ptr<char[]> copy(new (std::nothrow) char[Count]);
  if (!copy) throw EOutOfMemory();
  // Read again rather than copied from the pages, which this process never
  // touches; the file is the same, not yet truncated.
  for (std::size_t done = 0; done < Count;) {
    const ssize_t got = ::pread(Handle, copy.get() + done, Count - done, Position + static_cast<std::int64_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw EInOutError(posix::IoResultFromErrno(errno));
    if (got == 0) throw EInOutError(IoResult::ReadBeyondEnd);
    done += static_cast<std::size_t>(got);
  }
  // Set only once all Count bytes are in: a read that throws leaves the pages mapped and Bytes as
  // it was.
  copy_ = std::move(copy);
  Unmap();
}

void posix::CopyAwayMappingsOf(const std::string& path) {
  auto& alive = FileBytes::Mapping::Alive();
  if (alive.empty()) return;
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return;
  for (auto* mapping : alive) {
    // Compared by device and inode, so the file is found under another name or through a link too.
    if (mapping->Device == status.st_dev && mapping->Inode == status.st_ino) mapping->CopyAway();
  }
}

FileBytes::FileBytes(std::span<const char> read) : read_(read) {}
FileBytes::FileBytes(std::unique_ptr<Mapping> mapping) : mapping_(std::move(mapping)) {}
FileBytes::FileBytes(FileBytes&& other) noexcept = default;
FileBytes& FileBytes::operator=(FileBytes&& other) noexcept = default;
FileBytes::~FileBytes() = default;

std::span<const char> FileBytes::Bytes() const { return mapping_ ? mapping_->Bytes() : read_; }

} // namespace platform
