#pragma once

#include <cstddef>
#include <deque>
#include <exception>
#include <memory>

#include "formats/arch01/ArchReader.h"
#include "formats/arch01/ChunkedContent.h"
#include "formats/arch01/RunAhead.h"
#include "formats/arch01/readahead/ChunkJobs.h"
#include "formats/arch01/readahead/WorkerPool.h"

// The walk of an archive for a caller that takes the entries in the walk's
// order, with the chunks ahead of the one being taken read from the archive
// and inflated on the workers meanwhile, across entries: while the last
// chunk of one file is written, the chunks of the files after it are
// inflated. Each call gives what the same call on the reader gives at that
// point of the walk, in the same order: the same steps, the same content in
// the same pieces, the same ends, and the same failures, raised at the
// point where reading in turn meets them. All reading happens on the
// caller's thread, within these calls.
//
// What is read ahead: the chunk runs of the files that have no problem of
// their own or of their folder, are chunked, and have a valid data position.
// For any other file the reading ahead waits until the caller has moved past
// it, and whatever the caller reads of it is read from the reader then.
//
// Without workers, and once this process has created a file that may be the
// archive (platform::BinaryFile::MayHaveBeenRewritten), every call goes to the
// reader right away: whatever was read ahead is dropped, and the walk goes on
// from the caller's point as reading in turn goes on.
class ArchReadAhead {
public:
  ArchReadAhead(ArchReader& archive, WorkerPool& workers);
  ArchReadAhead(const ArchReadAhead&) = delete;
  ArchReadAhead& operator=(const ArchReadAhead&) = delete;
  // Stops the workers' jobs for it and waits for those that run.
  ~ArchReadAhead();

  // As ArchReader's calls, for the file of the last step. A file's content
  // is read once, after GoToData; take must not create a file.
  ArchStep Next();
  void GoToData(const ArchEntry& file);
  ArchReader::StoredData ReadStored(const ArchEntry& file, platform::ByteBuffer& buffer);
  // As ReadChunkedContent; input and output serve only a file not read ahead.
  ChunkRunEnd ReadChunkedContent(const ArchEntry& file, platform::ByteBuffer& input, platform::ByteBuffer& output,
                                 const platform::PieceSink& take, const ChunkNote& noteChunk = {});

  // Steps held ahead of the caller at the most, so that files whose chunks
  // end at once cannot make the walk run far ahead.
  static constexpr std::size_t StepsAheadCap = 256;

private:
  // A step of the walk, with what was read ahead for it.
  struct Ahead {
    ArchStep Step;
    std::unique_ptr<RunAhead> Run;  // a file read ahead, once positioned
    std::exception_ptr Positioning; // what moving to its data raised instead
    bool PositionGiven = false;     // the caller's GoToData was answered from here
  };

  // Reads ahead as far as the jobs and the steps allow.
  void ReadAhead();
  // Whether nothing may be read beyond the last step yet, or ever.
  bool WaitsAfter(const Ahead& last) const;
  // Drops everything read ahead once the archive may have been rewritten.
  void StopIfRewritten();
  // The caller's current step, when it is this file's and held here.
  Ahead* CurrentFor(const ArchEntry& file);

  ArchReader& archive_;
  ChunkJobs jobs_;
  bool readingAhead_;
  // The steps taken from the reader and not yet passed by the caller, the
  // caller's current one first when current_ says so.
  std::deque<Ahead> ahead_;
  bool current_ = false;
};
