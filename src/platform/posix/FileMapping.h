#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <sys/types.h>
#include <vector>

#include "platform/FileBytes.h"

namespace platform {

// A run of a file's bytes mapped into memory, its pages brought in: what a
// large FileBytes holds. Every mapping alive is known, so that the mappings
// of a file about to be truncated can be copied away first. For a process
// that reads on one thread, from files that stay open while their mappings
// live.
struct FileBytes::Mapping {
  // The count bytes from position on of the file open as handle, which is
  // the file (device, inode); none when the system cannot map them or bring
  // their pages in (a failed read, a file cut shorter, a system that cannot
  // do it): the caller then reads them.
  static std::unique_ptr<Mapping> Of(int handle, dev_t device, ino_t inode, std::int64_t position, std::size_t count);
  Mapping(const Mapping&) = delete;
  Mapping& operator=(const Mapping&) = delete;
  ~Mapping();

  std::span<const char> Bytes() const;
  // Reads the bytes into memory of their own and gives up the pages.
  void CopyAway();

  // Every mapping alive, of one file or another.
  static std::vector<Mapping*>& Alive();

  const int Handle;
  const dev_t Device;
  const ino_t Inode;
  const std::int64_t Position;
  const std::size_t Count;

private:
  Mapping(int handle, dev_t device, ino_t inode, std::int64_t position, std::size_t count, void* pages, std::size_t pagesLength,
          std::size_t offset);
  void Unmap();

  void* pages_;
  std::size_t pagesLength_;
  std::size_t offset_; // of the run in the pages
  std::unique_ptr<char[]> copy_;
};

namespace posix {

// Called before the file at path is opened to be truncated: copies away
// the mapped bytes of that file, if any.
void CopyAwayMappingsOf(const std::string& path);

} // namespace posix

} // namespace platform
