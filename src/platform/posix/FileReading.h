#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <sys/types.h>
#include <vector>

#include "platform/Files.h"

namespace platform {

// The state of a file open for reading: its size as of the open, the
// position, which is kept here rather than by the system, and a window of
// the file's bytes read ahead. While it is valid, reads are served from the
// window or read with the position given, positions are set here, and sizes
// come from the open. When this process creates the same file again (under
// any name), the file may change under it: the state is then invalid for
// good, the system's position is set to the one kept here, and every
// later call goes to the system, exactly as without any of this.
struct BinaryFile::Reading {
  Reading(int handle, dev_t device, ino_t inode, std::int64_t size);
  Reading(const Reading&) = delete;
  Reading& operator=(const Reading&) = delete;
  ~Reading();

  // Makes one for the open handle; none when the file cannot be described or
  // the window cannot be had, and then every call goes to the system.
  static std::unique_ptr<Reading> For(int handle);

  // Fills bytes from the position on, as one read of exactly that many bytes
  // would, and moves the position past them.
  void Read(std::span<char> bytes);
  // Gives up the kept state for good: see above.
  void Invalidate();
  // Called once a file was created for writing: every reading of the same
  // file is invalidated.
  static void InvalidateReadingsOf(int createdHandle);

  const int Handle;
  const dev_t Device;
  const ino_t Inode;
  const std::int64_t Size;
  std::int64_t Position = 0;
  bool Valid = true;
  // Where the last read from the system found the file's end: a read ahead
  // that got fewer bytes than it asked for. None when it did not.
  std::optional<std::int64_t> EndMet;
  // Reads ahead no more than ShortReadAhead (see BinaryFile::ReadSparsely).
  bool Sparse = false;

private:
  // Every valid reading of the process; a tool has one container open, a
  // library's caller as many as it likes, on any threads. Used under the
  // lock alone.
  static std::vector<Reading*>& ValidReadings();
  static std::mutex& ValidReadingsLock();
  // Takes this reading out of the valid ones.
  void Forget();
  // Refills the window with up to count bytes from the position on; false
  // when the system refused.
  bool FillWindow(std::size_t count);
  // Takes what the window holds from the position on.
  void TakeFromWindow(std::span<char>& bytes);

  std::unique_ptr<char[]> window_;
  std::int64_t windowStart_ = 0;
  std::size_t windowLength_ = 0;
  bool lastReadDirect_ = false;
};

} // namespace platform
