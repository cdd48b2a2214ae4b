#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "dft/Api.h"
#include "dft/ContainerFormat.h"
#include "dft/Entry.h"

namespace dft {

class Container;

// How a writer packs what it packs anew.
struct WriteOptions {
  // An archive's entries: kept as they are (stored), or cut into chunks of
  // ChunkSize bytes, each compressed as a zlib stream at Level and kept raw
  // where compressing does not make it smaller. The levels are libdeflate's
  // (0 to 12) where the library is built with it, else zlib's (0 to 9).
  bool Store = false;
  std::uint32_t ChunkSize = 64 * 1024;
  int Level = 6;
  // The threads that compress chunks and read small files ahead, the
  // calling one among them; 0 for one per processor the process may use.
  // The bytes written are the same whatever the number.
  unsigned Threads = 0;
  // A repack's sound replaced by a file of another wave format, or of any
  // format libsndfile decodes: converted into its template sound's format
  // (see WriteRepack) where true, refused where false.
  bool ConvertSounds = false;
  // Told the container's bytes written so far, as they go to its file,
  // about once per MiB. What it raises ends the write, which leaves
  // nothing, and leaves the writer.
  std::function<void(std::uint64_t written)> Progress;
};

// How one archive entry is packed: as WriteOptions::Store says, or stored,
// or chunked whatever it says.
enum class Packing { AsOptions, Stored, Chunked };

// The highest level WriteOptions::Level takes.
DFT_API int HighestLevel();

// The largest WriteOptions::ChunkSize.
inline constexpr std::uint32_t LargestChunkSize = std::uint32_t{1} << 30;

// Raises UsageError for options that no writer takes: a level beyond 0 to
// HighestLevel(), a chunk size of 0 or beyond LargestChunkSize. Writers
// ask before they write anything.
DFT_API void RequireWriteOptions(const WriteOptions& options);

// Writes a container of one format, entry by entry, in the order they are
// added. Nothing is written before Finish, which writes the whole container
// under its name; a container not finished leaves nothing.
//
// A fresh container has one layout, the same for the same entries whatever
// the time or the machine: an archive's header, string pool, file table and
// folder table, then the entries' data, each starting on a multiple of 4;
// the files of one folder side by side, the folders in the order their
// first files came; a bundle's header, name table and entries; a bank's
// header and sounds. Bytes the formats do not examine are zero.
//
// Threads: a writer is used by one thread at a time.
class DFT_API ContainerWriter {
public:
  ContainerWriter(const std::string& path, ContainerFormat format, const WriteOptions& options = {});
  ContainerWriter(ContainerWriter&&) noexcept;
  ContainerWriter& operator=(ContainerWriter&&) noexcept;
  ~ContainerWriter();

  // An entry of the bytes given, under path ("/" between folders, as
  // Entry::Path holds it). For an archive or a bundle.
  void Add(const std::string& path, std::string bytes);
  // An entry of the bytes of the file at file, read when Finish writes it.
  void AddFile(const std::string& path, const std::string& file, Packing packing = Packing::AsOptions);
  // A bank's sound: its wave format (DataSize is not looked at) and its
  // bytes, at least 24 of them, as the bank stores a sound's length less 24.
  void AddSound(const SoundFacts& format, std::string data);
  // A bank's sound from a WAVE file: the six fields of its "fmt " chunk (of
  // 16, 18 or 40 bytes) and the bytes of its "data" chunk, its chunks in any
  // order, others among them. Read when Finish writes it.
  void AddSoundFile(const std::string& file);
  // The entry of another container of this format as it is stored there:
  // an archive entry's data (a whole chunk run, its compressed bytes and its
  // padding) and its record's fields other than its name's and its data's
  // places; a bundle entry's or a sound's header and data. Its name is the
  // one it has there. For an entry whose stretch of its container is known
  // (Entry::SpanSize).
  void AddRaw(const Container& from, const Entry& entry);

  // Writes the container at its path, under a temporary name beside it,
  // flushed to stable storage and then put in place over what was there;
  // the folders on the path are made as needed. Raises UsageError for an
  // entry the format cannot hold (a path it cannot name, a sound of fewer
  // than 24 bytes, a container of 2 GiB or more), CannotOpen when a file to
  // pack (not a WAVE file, one whose size changes while it is read) or a
  // container to copy from cannot be read, and WriteFailed when the
  // container cannot be written.
  void Finish();

private:
  struct State;
  std::unique_ptr<State> state_;
};

} // namespace dft
