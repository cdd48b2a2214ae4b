#pragma once

#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "formats/arch01/ArchReader.h"
#include "formats/arch01/ChunkedContent.h"
#include "formats/arch01/readahead/ChunkJobs.h"

// The chunks of one chunked entry read ahead: each chunk's header and data
// read in run order into a job, as far as the jobs allow, and the compressed
// ones inflated by the workers meanwhile. They are handed over in the same
// order, with the same content and the same end, as ReadChunkedContent
// reading each in turn hands them over; a failure met while reading ahead is
// raised once the chunks before it were handed over, and nothing after it
// is read.
class RunAhead {
public:
  // For a file whose data the reader was moved to (ArchReader::GoToData).
  RunAhead(ArchReader& archive, const ArchEntry& file, ChunkJobs& jobs);
  RunAhead(const RunAhead&) = delete;
  RunAhead& operator=(const RunAhead&) = delete;
  // Gives back the jobs of the chunks not handed over.
  ~RunAhead();

  // Reads the next chunk ahead. False, with nothing read, when the jobs hold
  // as much as they may, or when nothing is left to read.
  bool ReadNext();
  // Nothing is left to read: the run's end, a cut, a negative size or a
  // failure was met.
  bool ReadToEnd() const { return end_.has_value() || failure_ != nullptr; }
  bool Failed() const { return failure_ != nullptr; }

  // Hands the chunks' content to take and notes each chunk, in run order, as
  // ReadChunkedContent does; readMore runs before each chunk's turn, so that
  // reading ahead goes on while a chunk is waited for. Once only.
  ChunkRunEnd HandOver(const platform::PieceSink& take, const ChunkNote& noteChunk, const std::function<void()>& readMore);

private:
  // Reads the next chunk's header, or its data when the header was read
  // before and the jobs had no room for the data then.
  bool ReadNextChunk();

  ArchChunkRun run_;
  ChunkJobs& jobs_;
  std::optional<ChunkHeader> pending_; // a header whose data is not read yet
  std::deque<std::unique_ptr<ChunkJob>> chunks_;
  std::optional<ChunkRunEnd> end_;
  std::exception_ptr failure_;
};
