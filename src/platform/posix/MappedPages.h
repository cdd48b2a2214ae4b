#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace platform::posix {

// Bytes of a file mapped for reading, their pages brought in; unmapped when
// dropped. No code of this process touches them, only the system does, when
// it writes them to another file: a file cut shorter meanwhile by another
// process fails that write, not the process.
class MappedPages {
public:
  // The count bytes from position on of the file open as handle; none when
  // the system cannot map them or bring their pages in (a read that fails, a
  // file cut shorter since it was opened, a system that cannot do it).
  static std::optional<MappedPages> Of(int handle, std::int64_t position, std::size_t count);
  MappedPages(MappedPages&& other) noexcept;
  MappedPages& operator=(MappedPages&&) = delete;
  MappedPages(const MappedPages&) = delete;
  MappedPages& operator=(const MappedPages&) = delete;
  ~MappedPages();

  std::span<const char> Bytes() const;

private:
  MappedPages(void* pages, std::size_t length, std::size_t offset, std::size_t count);

  void* pages_;
  std::size_t length_;
  std::size_t offset_; // of the bytes in the pages
  std::size_t count_;
};

} // namespace platform::posix
