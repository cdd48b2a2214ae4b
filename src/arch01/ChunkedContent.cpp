#include "arch01/ChunkedContent.h"

ChunkRunEnd ReadChunkedContent(ArchReader& archive, const ArchEntry& file, platform::ByteBuffer& input,
                               platform::ByteBuffer& output, const ContentSink& take,
                               const std::function<void(const ChunkYield&)>& noteChunk) {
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
    ChunkYield yield{.Index = run.ChunkIndex(), .Offset = run.ChunkOffset(), .Header = chunk};
    if (chunk.IsRaw()) {
      const auto content = data->first(static_cast<std::size_t>(chunk.UnpackedSize)); // the padding is dropped
      take(content);
      yield.Produced = content.size();
    } else {
      // InflateChunk makes the output buffer hold UnpackedSize, or what the
      // data can yield when that is less: a well-formed chunk is taken in
      // one call, one that yields far more than declared in pieces.
      std::uint64_t handedOver = 0;
      const auto inflated =
          InflateChunk(*data, output, static_cast<std::uint32_t>(chunk.UnpackedSize), [&](std::span<const char> piece) {
            take(piece);
            handedOver += piece.size();
          });
      take(output.First(inflated.Produced));
      yield.Produced = handedOver + inflated.Produced;
      yield.Damaged = !inflated.ReachedStreamEnd;
    }
    if (noteChunk) noteChunk(yield);
  }
}
