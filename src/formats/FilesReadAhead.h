#pragma once

#include <cstddef>
#include <exception>
#include <future>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "formats/EntryToWrite.h"

namespace dft {

// The small files among the entries to write, read ahead of the writer on
// several threads, a batch at a time. A container of many small files is
// written at the pace of the system's calls for each file (open, size,
// read, close): these run side by side on several threads, and the next
// batch is read while the writer writes the one before. The writer still
// takes the entries in order, one at a time.
class FilesReadAhead {
public:
  FilesReadAhead(std::span<const EntryToWrite> entries, unsigned threads);

  // The bytes of entries[index], read ahead; none for an entry not read
  // ahead (no file, or a file too large to hold), which the writer reads
  // itself. Raises what reading the file raised, as SourceBytes would.
  // Indexes are taken in increasing order.
  std::optional<std::string> Take(std::size_t index);

private:
  struct ReadFile {
    std::optional<std::string> Bytes;
    std::exception_ptr Failure;
  };
  struct Batch {
    std::size_t Start = 0;
    std::vector<ReadFile> Files;
    bool Holds(std::size_t index) const { return index >= Start && index - Start < Files.size(); }
  };

  // Reads the batch that starts at first.
  Batch ReadBatch(std::size_t first) const;

  std::span<const EntryToWrite> entries_;
  unsigned threads_;
  Batch batch_;
  // The batch after batch_, while it is read; last, so that it is waited
  // for before the rest goes.
  std::future<Batch> next_;
};

} // namespace dft
