#include "platform/posix/MappedPages.h"

#include <sys/mman.h>
#include <unistd.h>
#include <utility>

namespace platform::posix {

std::optional<MappedPages> MappedPages::Of(int handle, std::int64_t position, std::size_t count) {
  static const long pageSize = ::sysconf(_SC_PAGESIZE);
  if (count == 0 || pageSize <= 0) return std::nullopt;
  const auto offset = static_cast<std::size_t>(position % pageSize);
  const std::size_t length = offset + count;
  void* pages = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, handle, position - static_cast<std::int64_t>(offset));
  if (pages == MAP_FAILED) return std::nullopt;
  // The pages are brought in now, so that a read that fails, or a file cut
  // shorter, is met here rather than by the write that takes them.
  if (::madvise(pages, length, MADV_POPULATE_READ) != 0) {
    ::munmap(pages, length);
    return std::nullopt;
  }
  return MappedPages(pages, length, offset, count);
}

MappedPages::MappedPages(void* pages, std::size_t length, std::size_t offset, std::size_t count)
    : pages_(pages), length_(length), offset_(offset), count_(count) {}

MappedPages::MappedPages(MappedPages&& other) noexcept
    : pages_(std::exchange(other.pages_, nullptr)), length_(other.length_), offset_(other.offset_), count_(other.count_) {}

MappedPages::~MappedPages() {
  if (pages_ != nullptr) ::munmap(pages_, length_);
}

std::span<const char> MappedPages::Bytes() const { return {static_cast<const char*>(pages_) + offset_, count_}; }

} // namespace platform::posix
