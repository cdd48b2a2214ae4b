#pragma once

#include <memory>
#include <span>

namespace platform {

class BinaryFile;

// Bytes read from a file to be written to another, as BinaryFile::ReadBytes
// gives them and BinaryFile::Write takes them. In the POSIX build a large run
// stays in the file it was read from: its pages were brought in, a window at
// a time, when it was read, so that a read that fails does so then, and the
// system copies them from that file into the output file when they are
// written, with no copy through this process's memory and no memory that
// follows the run's size. Such bytes stay as they were read also when this
// process creates the same file anew: they are then read into memory of
// their own first. A file cut shorter meanwhile by another process fails the
// write that takes them, as a read would ("Read beyond end of file").
class FileBytes {
public:
  explicit FileBytes(std::span<const char> read);
  FileBytes(FileBytes&& other) noexcept;
  FileBytes& operator=(FileBytes&& other) noexcept;
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;
  ~FileBytes();

  // A run left in the file it was read from; the POSIX build's own.
  struct Run;
  explicit FileBytes(std::unique_ptr<Run> run);

private:
  friend class BinaryFile;

  std::span<const char> read_;
  std::unique_ptr<Run> run_;
};

} // namespace platform
