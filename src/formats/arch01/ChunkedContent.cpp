/*
 * Hands over a chunked entry's content in one of two ways: each chunk read and inflated in turn on
 * the calling thread, or through RunAhead, which fills jobs with later chunks while earlier ones
 * are taken. Both end with the run's ChunkRunEnd.
 */
#include "formats/arch01/ChunkedContent.h"

#include "formats/arch01/RunAhead.h"
#include "formats/arch01/readahead/ChunkJobs.h"
#include "formats/arch01/readahead/HandOverChunk.h"
#include "formats/arch01/readahead/WorkerPool.h"

ChunkRunEnd ReadChunkedContentInTurn(ArchReader& archive, const ArchEntry& file, platform::ByteBuffer& input,
                                     platform::ByteBuffer& output, const platform::PieceSink& take, const ChunkNote& noteChunk) {
  ArchChunkRun run(archive, file);
  ChunkHeader chunk{};
  while (true) {
    if (const auto end = run.Next(chunk)) return *end;
    const auto data = run.ReadData(chunk, input);
    // The chunks before the cut were already taken and noted by now.
    if (!data) return ChunkRunEnd::CutShort;
    const ChunkYield yield =
        HandOverChunk({.Index = run.ChunkIndex(), .Offset = run.ChunkOffset(), .Header = chunk}, *data, output, take,
                      [&](const platform::PieceSink& handOver) {
                        return InflateChunk(*data, output, static_cast<std::uint32_t>(chunk.UnpackedSize), handOver);
                      });
    if (noteChunk) noteChunk(yield);
  }
}

ChunkRunEnd ReadChunkedContent(ArchReader& archive, const ArchEntry& file, platform::ByteBuffer& input,
                               platform::ByteBuffer& output, ChunkJobs& jobs, const platform::PieceSink& take,
                               const ChunkNote& noteChunk) {
  // Bytes read ahead are stale once this process has created a file over
  // the archive.
  if (jobs.Workers().Threads() == 0 || archive.File().MayHaveBeenRewritten())
    return ReadChunkedContentInTurn(archive, file, input, output, take, noteChunk);
  RunAhead run(archive, file, jobs);
  // Runs before each chunk's turn and refills the room given back by the last one; ReadNext
  // returns false when the jobs are full or nothing is left to read.
  return run.HandOver(take, noteChunk, [&run] {
    while (run.ReadNext()) {
    }
  });
}
