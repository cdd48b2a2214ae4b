#pragma once

#include <memory>
#include <span>

namespace platform {

// Bytes read from a file to be written to another, as BinaryFile::ReadBytes
// gives them. In the POSIX build a large run is the file's own pages, mapped
// and brought in rather than copied into a buffer, which spares the copy
// that a read makes. Such bytes stay as they were read also when this process
// creates the same file anew: they are then copied away first, and so
// Bytes() is to be asked for again after any file was created. No code of
// this process touches mapped pages, only the system does: a file cut
// shorter meanwhile by another process fails the write that takes them, not
// the process.
class FileBytes {
public:
  explicit FileBytes(std::span<const char> read);
  FileBytes(FileBytes&& other) noexcept;
  FileBytes& operator=(FileBytes&& other) noexcept;
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;
  ~FileBytes();

  std::span<const char> Bytes() const;

  // The pages of a mapped run; the POSIX build's own.
  struct Mapping;
  explicit FileBytes(std::unique_ptr<Mapping> mapping);

private:
  std::span<const char> read_;
  std::unique_ptr<Mapping> mapping_;
};

} // namespace platform
