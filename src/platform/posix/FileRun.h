#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <sys/types.h>
#include <vector>

#include "platform/ByteBuffer.h"
#include "platform/FileBytes.h"
#include "platform/posix/MappedPages.h"

namespace platform {

// A run of a file's bytes to be written to another file without a copy
// through this process's memory: what a large FileBytes holds. It stays in
// the file, and its pages are brought in a window at a time when it is read,
// to meet a read that fails then, and again when it is written, so that
// memory does not follow its size. Every run alive is known, so that the
// runs of a file about to be truncated can be read away first. For a
// process that reads on one thread, from files that stay open while their
// runs live.
struct FileBytes::Run {
  // The count bytes from position on of the file open as handle, which is
  // the file (device, inode). A window that the system cannot map or bring
  // in is read through scratch, which fails as a read of it would.
  static std::unique_ptr<Run> Of(int handle, dev_t device, ino_t inode, std::int64_t position, std::size_t count,
                                 ByteBuffer& scratch);
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;
  ~Run();

  // The bytes, once read away; none while the run is left in the file.
  std::optional<std::span<const char>> Bytes() const;
  // Hands the bytes of a run left in the file to take a window at a time,
  // its pages mapped and brought in, or read through scratch where the
  // system cannot.
  void ForEachWindow(ByteBuffer& scratch, const std::function<void(std::span<const char>)>& take) const;
  // Reads the bytes into memory of their own.
  void CopyAway();

  // Every run alive, of one file or another.
  static std::vector<Run*>& Alive();

  const int Handle;
  const dev_t Device;
  const ino_t Inode;
  const std::int64_t Position;
  const std::size_t Count;

private:
  Run(int handle, dev_t device, ino_t inode, std::int64_t position, std::size_t count);

  std::unique_ptr<char[]> copy_;
};

namespace posix {

// Called before the file at path is truncated: reads away the runs of that
// file, if any.
void CopyAwayRunsOf(const std::string& path);

} // namespace posix

} // namespace platform
