#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "dft/ContainerWriter.h"
#include "dft/Entry.h"
#include "failures/UnreadableContainer.h"
#include "platform/Files.h"
#include "platform/Reading.h"

namespace dft {

// What a format's writer is handed: the entries to write, each with where
// its bytes come from, and the output they go to.

struct EntryToWrite {
  enum class From {
    Bytes,    // held in Bytes
    File,     // the file at Path, all of it
    Stretch,  // Size bytes of the container at Path from Offset on: a raw copy
    WaveFile, // the data chunk of the WAVE file at Path, and its format
  };
  std::string Name; // "/" between folders; none for a sound
  From Source = From::Bytes;
  std::string Bytes;
  std::string Path;
  std::uint64_t Offset = 0;
  std::uint64_t Size = 0;
  std::optional<SoundFacts> Sound;        // a sound's format, for a sound written anew
  std::optional<bool> Store;              // an archive entry stored, or chunked, whatever the options say
  std::optional<std::uint32_t> ChunkSize; // an archive entry's chunks, whatever the options say
  // A raw copy of an archive entry: the record it has in its container,
  // whose fields stay but for its name's and its data's places.
  std::optional<std::array<char, 32>> Record;
};

// The bytes of an entry as its source holds them. A file is opened once:
// its size is taken at the open and again as its last read met its end, so
// that a file written meanwhile, whose bytes are of no one moment, is
// refused.
class SourceBytes {
public:
  // Raises EUnreadableContainer naming the file when it cannot be opened.
  explicit SourceBytes(const EntryToWrite& entry);
  std::uint64_t Size() const { return size_; }
  // Hands the bytes to take in pieces, in order. Raises
  // EUnreadableContainer naming the file when it cannot be read, or when
  // its size changed since the open.
  void CopyTo(const platform::PieceSink& take);

private:
  const EntryToWrite& entry_;
  std::optional<platform::BinaryFile> file_;
  std::uint64_t size_ = 0;
};

// Runs work on a file to pack or to compare; a failure to read it names the
// file.
template <typename Work> auto NamingTheFile(const std::string& path, Work&& work) -> decltype(work()) {
  try {
    return work();
  } catch (const EInOutError& failure) {
    throw EUnreadableContainer(FailureCode(failure), path + ": " + FailureWords(failure));
  }
}

// Raises EUnreadableContainer naming the file to pack whose size changed
// while it was read.
[[noreturn]] void RaiseSizeChanged(const std::string& path);

// SourceBytes(entry).CopyTo(take).
void CopySource(const EntryToWrite& entry, const platform::PieceSink& take);

// Where a container is written, front to back; Rewrite goes back over bytes
// written, for fields known only at the end.
class ContainerOutput {
public:
  virtual ~ContainerOutput() = default;
  virtual void Write(std::span<const char> bytes) = 0;
  virtual void Rewrite(std::uint32_t position, std::span<const char> bytes) = 0;
  // Writes a stretch of a file (From::Stretch) as it is: by default read
  // and written a piece at a time; an output may have the system copy it.
  // Raises EUnreadableContainer naming the file when it cannot be read or
  // ends before the stretch does.
  virtual void CopyStretch(const EntryToWrite& stretch);
};

// Raises UsageError, in the words "NAME: a FORMAT cannot hold this name:
// why", for a path that a container cannot name so that it reads back as
// given: empty, a part that is empty or "..", a zero byte, or a "\", which
// the formats read as a separator.
void RequireNameHeld(const std::string& name, std::string_view format);

// The positions of a container this library writes are signed 32-bit
// numbers: raised as UsageError beyond them, naming the entry being written
// where one is given (its file, or its name for bytes held).
void RequireBelow2GiB(std::uint64_t position, const EntryToWrite* writing = nullptr);

} // namespace dft
