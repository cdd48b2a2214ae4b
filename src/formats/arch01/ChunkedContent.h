#pragma once

#include <cstdint>
#include <functional>

#include "formats/arch01/ArchReader.h"
#include "inflation/InflateChunk.h"
#include "platform/ByteBuffer.h"

class ChunkJobs;

// The content of a chunked entry, chunk by chunk, exactly as extraction
// writes it: for every caller that needs the bytes (to write, print or
// check them).

// What one chunk of a chunked entry gave.
struct ChunkYield {
  std::uint32_t Index = 0; // in the run, from 0
  std::int64_t Offset = 0; // of the chunk's header in the archive
  ChunkHeader Header{};
  std::uint64_t Produced = 0; // content bytes, every piece counted
  // A compressed chunk whose stream did not end at its proper end: Produced
  // counts the bytes inflated before the fault, possibly none.
  bool Damaged = false;
};

// Hears of each chunk once its content was taken.
using ChunkNote = std::function<void(const ChunkYield&)>;

// Reads the chunks of file from the position the archive's reader stands at
// (see ArchReader::GoToData), and hands their content to take: a raw chunk's
// bytes without its padding, a compressed chunk's inflated bytes (see
// InflateChunk). noteChunk hears of each chunk once its content was taken.
// input holds each chunk's data as read; output each yield. Raises what
// reading and InflateChunk raise, and whatever take raises.
//
// Where jobs' workers have threads, the chunks after the one being taken are
// read ahead and inflated on them meanwhile, in the jobs' buffers; take,
// noteChunk and every outcome come as above, in the same order, on the
// calling thread. take must not create a file. The same jobs serve every
// entry of a reading, so that their buffers, once grown, serve the next
// entry too.
ChunkRunEnd ReadChunkedContent(ArchReader& archive, const ArchEntry& file, platform::ByteBuffer& input,
                               platform::ByteBuffer& output, ChunkJobs& jobs, const platform::PieceSink& take,
                               const ChunkNote& noteChunk = {});

// The same with each chunk read and inflated in turn on the calling thread,
// with no worker at all.
ChunkRunEnd ReadChunkedContentInTurn(ArchReader& archive, const ArchEntry& file, platform::ByteBuffer& input,
                                     platform::ByteBuffer& output, const platform::PieceSink& take,
                                     const ChunkNote& noteChunk = {});
