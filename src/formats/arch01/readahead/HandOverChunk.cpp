#include "formats/arch01/readahead/HandOverChunk.h"

ChunkYield HandOverChunk(ChunkYield chunk, std::span<const char> data, platform::ByteBuffer& output,
                         const platform::PieceSink& take, const ChunkInflation& inflate) {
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
