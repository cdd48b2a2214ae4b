#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#ifndef _WIN32
#include <sys/types.h>
#endif

#include "platform/ByteBuffer.h"
#include "platform/FileBytes.h"

// Files and folders. Every operation that can fail is checked the moment it
// returns and raises EInOutError with the I/O result code of the failure.
namespace platform {

// True only for an existing regular file (links followed); false for a
// folder, for nothing of that name and for any other kind of entry.
bool FileExists(const std::string& path);

// True only for an existing folder (links followed).
bool FolderExists(const std::string& path);

// Creates the folder and each missing folder above it, outermost first.
// Outcomes are not examined: a folder that was not made shows up when a file
// is created in it.
void CreateFolderChain(const std::string& folder);

// While one lives, CreateFolderChain remembers the folders it made or found,
// and asks the system only for the levels below the deepest one known: one
// call for each folder that is not there yet, none for a folder known. For a
// run in which nothing else removes the folders it writes to; at most one
// lives at a time.
class RememberedFolders {
public:
  RememberedFolders();
  RememberedFolders(const RememberedFolders&) = delete;
  RememberedFolders& operator=(const RememberedFolders&) = delete;
  ~RememberedFolders();
};

// Deletes one file; the outcome is not examined.
void DeleteFile(const std::string& path);

// Puts the file at from in place of whatever to names, in one step where
// both lie in one folder: to names either what it named before or the new
// file, never nothing. Raises EInOutError when the system refuses.
void RenameOver(const std::string& from, const std::string& to);

// What ReadWholeFile found.
struct WholeFile {
  std::uint64_t SizeAtOpen = 0;
  // The file's bytes, up to where its read met its end; none when it was
  // larger at the open than the caller would hold. Fewer or more bytes than
  // SizeAtOpen tell a file that changed while it was read.
  std::optional<std::string> Bytes;
};

// Reads the whole of the file at path, when it is at most largest bytes,
// with as few system calls as the system allows: open, size, read, close.
// Raises EInOutError when it cannot be opened or read.
WholeFile ReadWholeFile(const std::string& path, std::uint64_t largest);

// A binary file, open for reading or writing. Closed unchecked when dropped
// without Close(). In the POSIX build, a file open for reading knows its size
// from the open and reads ahead, so that small reads, positions and sizes
// cost no system call; it behaves in every respect as if each call went to
// the system, also when this process creates and writes the same file
// meanwhile. The Windows build makes one system call per read.
class BinaryFile {
public:
  static BinaryFile OpenForReading(const std::string& path);
  // Creates the file, or truncates it when it exists.
  static BinaryFile Create(const std::string& path);
  // As Create, unless path names reading under any name (the same name, a
  // hard link, a symbolic link to it): then nothing is created or changed,
  // and none is returned. An extraction creates its outputs so, so that it
  // never truncates the container it is reading.
  static std::optional<BinaryFile> CreateApartFrom(const std::string& path, const BinaryFile& reading);

  BinaryFile(BinaryFile&& other) noexcept;
  BinaryFile& operator=(BinaryFile&& other) noexcept;
  BinaryFile(const BinaryFile&) = delete;
  BinaryFile& operator=(const BinaryFile&) = delete;
  ~BinaryFile();

  // Reads exactly bytes.size() bytes; fewer is "Read beyond end of file".
  void Read(std::span<char> bytes);
  // Reads count bytes from the position on, to be written to another file,
  // with the outcomes of ReadInto(*this, buffer, count): a read of fewer
  // bytes than remain fails before anything is read or set aside. A large
  // run may stay in this file rather than come in buffer: see FileBytes.
  FileBytes ReadBytes(ByteBuffer& buffer, std::size_t count);
  // Writes exactly bytes.size() bytes; fewer is "Disk full".
  void Write(std::span<const char> bytes);
  // Writes bytes that ReadBytes gave, with the outcomes of the write above.
  void Write(const FileBytes& bytes);
  // Writes count bytes of source from offset on, at this file's position:
  // copied by the system itself where it can, else read and written here.
  // Returns the bytes copied, fewer only where source ends first; written,
  // where given, is told the bytes of each piece once it is written. Raises
  // EUnreadableContainer when source cannot be read, and EInOutError when
  // this file cannot be written.
  std::uint64_t CopyRangeFrom(BinaryFile& source, std::uint64_t offset, std::uint64_t count,
                              const std::function<void(std::uint64_t)>& written = {});
  // Puts what was written on stable storage. Raises EInOutError when the
  // system cannot.
  void Flush();
  // Has the system start putting what was written on stable storage and
  // returns at once, so that a Flush later waits only for the rest. Does
  // nothing where the system cannot; a failure shows up at the Flush.
  void StartFlush();
  // While sparse, reads come between jumps forward over bytes no one reads,
  // as those of a run of chunk headers whose data is passed over: a read
  // then reads ahead no more than a page, so that the bytes passed over are
  // not copied. Where the system reads no more than asked, it does nothing.
  void ReadSparsely(bool sparse);
  // Sets the position; a negative one fails.
  void SetPosition(std::int32_t position);
  std::int64_t Position() const;
  // Bytes from the position to the end of the file.
  std::uint64_t Remaining() const;
  // The file's size as the system tells it now: also a size that another
  // process changed since the open.
  std::uint64_t CurrentSize() const;
  // Whether the file's bytes end at position: as the last read met the end,
  // with no system call (a read that asked for more than was left saw where
  // the file ended), or else as CurrentSize() and a read of a byte there
  // tell. A file that the system gives a size its bytes do not have, as it
  // gives those of /proc a size of 0, is told apart by that read.
  bool EndsAt(std::uint64_t position) const;
  // Raises "Read beyond end of file" unless count bytes remain, so that a
  // read that cannot succeed fails before any memory is set aside for it.
  void RequireRemaining(std::uint64_t count) const;
  // For a file open for reading: false while this process has certainly not
  // created, since the open, a file that is this one under any name; true
  // once it has, and whenever that cannot be told. Bytes read before may
  // then differ from what the file holds now.
  bool MayHaveBeenRewritten() const;
  // True when path names this very file under any name (the same name, a
  // hard link, a symbolic link to it); false when it names another file or
  // nothing at all. Asked before an output is created, so that a run never
  // truncates the container it is reading.
  bool IsSameFileAs(const std::string& path) const;
  void Close();

private:
  // An output folder opens its files with calls of its own (relative to a
  // folder, under a temporary name) and writes them as any other.
  friend class OutputFolder;

  explicit BinaryFile(int handle);

  int handle_;
#ifdef _WIN32
  // Set for a file created while outputs are kept durable: Close() flushes it
  // to stable storage before it closes it.
  bool flushBeforeClose_ = false;
  // For a file open for reading: its identity, to notice a file created
  // over it.
  struct Watch;
  std::unique_ptr<Watch> watch_;
#else
  // Create, or CreateApartFrom when reading is given.
  static std::optional<BinaryFile> CreateUnlessItIs(const std::string& path, const BinaryFile* reading);
  // Whether this is the file (device, inode).
  bool IsFile(dev_t device, ino_t inode) const;
  // What a file open for reading keeps: its size, position and read-ahead.
  struct Reading;
  bool ReadsAhead() const;

  std::unique_ptr<Reading> reading_;
#endif
};

} // namespace platform
