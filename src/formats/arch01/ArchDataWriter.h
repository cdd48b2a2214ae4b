#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/EntryToWrite.h"
#include "formats/arch01/ArchLayout.h"

namespace dft {

// A file's place in the tables: its folder's name and its own, as stored
// ("\" between folders).
struct TableFile {
  const EntryToWrite* Entry;
  std::string Name;
  std::uint32_t NameOffset = 0;
  // Its record: a fresh entry's fields are set over what it holds, so
  // that fields the format does not examine keep what they were given.
  std::array<char, ArchFileEntry::Size> Record{};
  bool DataBegun = false;    // its DataOffset is set
  std::uint64_t RunSize = 0; // of its chunks written so far
};

// size rounded up to a multiple of 4.
std::uint64_t Padded(std::uint64_t size);

// Writes an archive's data, entry by entry, from a position on, and fills
// in each file's record. The chunks of consecutive chunked entries are
// packed in batches on the threads, and written in their order: the bytes
// are those of one thread.
class DataWriter {
public:
  DataWriter(ContainerOutput& output, std::uint64_t position, const WriteOptions& options);

  // The file's data: a raw copy's stretch, its bytes stored, or its chunks.
  void Write(TableFile& file);
  // Bytes as they are, after what came before them.
  void WriteAsIs(const EntryToWrite& stretch);
  // Zero bytes up to a multiple of 4, after what is queued.
  void PadToFour();
  // Writes the chunks still queued.
  void Flush();
  // Where the next byte goes, once Flush has written what is queued.
  std::uint64_t Position() const { return position_; }

private:
  struct QueuedChunk {
    TableFile* File;
    std::string Content;
  };

  void BeginData(TableFile& file);
  void QueueChunks(TableFile& file);
  void Put(std::span<const char> bytes);

  ContainerOutput& output_;
  std::uint64_t position_;
  const WriteOptions& options_;
  std::size_t batchLimit_;
  std::vector<QueuedChunk> batch_;
  // The entry whose data goes out, named when it reaches 2 GiB.
  const EntryToWrite* writing_ = nullptr;
};

} // namespace dft
