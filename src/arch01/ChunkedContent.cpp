#include "arch01/ChunkedContent.h"

#include "arch01/ChunkJobs.h"
#include "arch01/HandOverChunk.h"
#include "arch01/RunAhead.h"
#include "arch01/WorkerPool.h"

ChunkYield HandOverChunk(ChunkYield chunk, std::span<const char> data, platform::ByteBuffer& output, const ContentSink& take,
                         const ChunkInflation& inflate) {
  if (chunk.Header.IsRaw()) {
    const auto content = data.first(static_cast<std::size_t>(chunk.Header.UnpackedSize)); // the padding is dropped
    take(content);
    chunk.Produced = content.size();
    return chunk;
  }
  // InflateChunk makes the output buffer hold UnpackedSize, or what the data
  // can yield when that is less: a well-formed chunk is taken in one call,
  // one that yields far more than declared in pieces.
  std::uint64_t handedOver = 0;
  const auto inflated = inflate([&](std::span<const char> piece) {
    take(piece);
    handedOver += piece.size();
  });
  take(output.First(inflated.Produced));
  chunk.Produced = handedOver + inflated.Produced;
  chunk.Damaged = !inflated.ReachedStreamEnd;
  return chunk;
}

ChunkRunEnd ReadChunkedContentInTurn(ArchReader& archive, const ArchEntry& file, platform::ByteBuffer& input,
                                     platform::ByteBuffer& output, const ContentSink& take, const ChunkNote& noteChunk) {
  ArchChunkRun run(archive, file);
  ChunkHeader chunk{};
  while (true) {
    switch (run.Next(chunk)) {
    case ArchChunkRun::Step::End: return ChunkRunEnd::Complete;
    case ArchChunkRun::Step::NegativeSize: return ChunkRunEnd::NegativeSize;
    case ArchChunkRun::Step::CutShort: return ChunkRunEnd::CutShort;
    case ArchChunkRun::Step::Chunk: break;
    }
    const auto data = run.ReadData(chunk, input);
    if (!data) return ChunkRunEnd::CutShort;
    const ChunkYield yield =
        HandOverChunk({.Index = run.ChunkIndex(), .Offset = run.ChunkOffset(), .Header = chunk}, *data, output, take,
                      [&](const InflatedPieceSink& handOver) {
                        return InflateChunk(*data, output, static_cast<std::uint32_t>(chunk.UnpackedSize), handOver);
                      });
    if (noteChunk) noteChunk(yield);
  }
}

ChunkRunEnd ReadChunkedContent(ArchReader& archive, const ArchEntry& file, platform::ByteBuffer& input,
                               platform::ByteBuffer& output, ChunkJobs& jobs, const ContentSink& take,
                               const ChunkNote& noteChunk) {
  // Bytes read ahead are stale once this process has created a file over
  // the archive.
  if (jobs.Workers().Threads() == 0 || archive.File().MayHaveBeenRewritten())
    return ReadChunkedContentInTurn(archive, file, input, output, take, noteChunk);
  RunAhead run(archive, file, jobs);
  return run.HandOver(take, noteChunk, [&run] {
    while (run.ReadNext()) {
    }
  });
}
