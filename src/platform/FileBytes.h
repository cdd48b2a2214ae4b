#pragma once

#include <memory>
#include <span>

namespace platform {

class BinaryFile;

// Bytes read from a file to be written to another, as BinaryFile::ReadBytes
// gives them and BinaryFile::Write takes them. In the POSIX build a run of
// more than 8 MiB is never copied into a buffer: it stays in the file, and
// its pages are brought in a window at a time when it is read and again when
// the system writes it from them, so that memory does not follow its size; a
// read that fails does so when the run is read, before anything is written. Such bytes stay as they were read also when this
// process creates the same file anew: they are then read into memory of their own first. A file cut shorter meanwhile by another
// process fails the write that takes them, not the process.
class FileBytes {
public:
  explicit FileBytes(std::span<const char> read);
  FileBytes(FileBytes&& other) noexcept;
  FileBytes& operator=(FileBytes&& other) noexcept;
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;
  ~FileBytes();

  // A run written from the file's pages; the POSIX build's own.
  struct Run;
  explicit FileBytes(std::unique_ptr<Run> run);

private:
  friend class BinaryFile;

  std::span<const char> read_;
  std::unique_ptr<Run> run_;
};

} // namespace platform
