#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <sys/types.h>
#include <vector>

#include "platform/ByteBuffer.h"
#include "platform/FileBytes.h"

namespace platform {

// A run of a file's bytes left in the file, to be copied from it by the
// system: what a large FileBytes holds. Every run alive is known, so that the
// runs of a file about to be truncated can be read away first. For a process
// that reads on one thread, from files that stay open while their runs live.
struct FileBytes::Run {
  // The count bytes from position on of the file open as handle, which is
  // the file (device, inode). Their pages are brought in now, a window at a
  // time, each given up before the next, so that a read that fails, or a
  // file cut shorter since it was opened, fails here as a read of them
  // would; where the system cannot map a window, it is read through
  // scratch instead.
  static std::unique_ptr<Run> Of(int handle, dev_t device, ino_t inode, std::int64_t position, std::size_t count,
                                 ByteBuffer& scratch);
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;
  ~Run();

  // The bytes in memory of their own, once they were read away; none while
  // they are left in the file.
  std::optional<std::span<const char>> ReadAway() const;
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

// Called before the file at path is truncated: reads away the runs left in
// that file, if any.
void CopyAwayRunsOf(const std::string& path);

} // namespace posix

} // namespace platform
