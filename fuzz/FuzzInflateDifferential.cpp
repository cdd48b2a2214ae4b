// Runs the chunk inflation both ways on any bytes, the zlib path and the
// dispatching path that takes the one call (libdeflate's, or the blocks
// inflated one by one) where it may, and aborts
// unless both give the same: the same pieces handed over, the same bytes
// produced, the same end of the stream, the same growth of the buffer, the
// same failure.
//
// The first four bytes, little-endian, are the chunk's declared size (its
// UnpackedSize); the fifth says how to touch up the chunk's data,
// the rest, before both paths run:
// - bit 2: take the data as a recipe for a stream of deflate blocks, and the
//   stream it makes as the data (see AssembledStream), so that the fuzzer
//   works on streams of many blocks block by block;
// - bit 0: make the header's check bits right;
// - bit 1: where libdeflate's own deflate decoding takes the bytes after the
//   header whole, write the Adler-32 value of what it made after them.
// Bits 0 and 1 are comparisons that the fuzzer would hardly ever get right
// by itself, and the second leads it to the streams that libdeflate takes,
// which are where the two paths could part.
#include <cstdint>
#include <cstring>
#include <libdeflate.h>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>
#include <zlib.h>

#include "failures/Failures.h"
#include "inflation/InflateChunk.h"
#include "support/AssembledStream.h"
#include "support/FuzzFinding.h"
#include "support/LittleEndian.h"

namespace {

void MakeHeaderCheckRight(std::vector<char>& data) {
  if (data.size() < 2) return;
  const auto method = static_cast<std::uint8_t>(data[0]);
  auto flags = static_cast<std::uint8_t>(data[1] & 0xE0);
  while ((method * 256u + flags) % 31 != 0)
    ++flags;
  data[1] = static_cast<char>(flags);
}

// Where libdeflate decodes the deflate bytes whole (as its zlib inflater
// sees them: after the header, leaving four bytes for the check value) into
// room bytes, the check value of its yield goes right after them.
void MakeCheckValueRight(std::vector<char>& data, std::size_t room) {
  if (data.size() < 6) return;
  std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> decompressor(libdeflate_alloc_decompressor(),
                                                                                            libdeflate_free_decompressor);
  if (!decompressor) return;
  const std::unique_ptr<char[]> yield(new char[room ? room : 1]);
  std::size_t consumed = 0, produced = 0;
  if (libdeflate_deflate_decompress_ex(decompressor.get(), data.data() + 2, data.size() - 6, yield.get(), room, &consumed,
                                       &produced) != LIBDEFLATE_SUCCESS)
    return;
  const auto check =
      static_cast<std::uint32_t>(adler32(1, reinterpret_cast<const Bytef*>(yield.get()), static_cast<uInt>(produced)));
  for (std::size_t i = 0; i < 4; ++i)
    data[2 + consumed + i] = static_cast<char>(check >> (24 - 8 * i));
}

// All that one path gives.
struct Yield {
  std::vector<std::string> Pieces;
  std::string Rest;
  bool StreamEnd = false;
  std::size_t Capacity = 0;
  std::optional<std::string> Failure; // class and message
};

Yield Run(InflatedChunk (*inflate)(std::span<const char>, platform::ByteBuffer&, std::uint32_t, const platform::PieceSink&),
          std::span<const char> input, std::uint32_t declaredSize) {
  Yield yield;
  platform::ByteBuffer output(0);
  try {
    const InflatedChunk inflated = inflate(input, output, declaredSize, [&yield](std::span<const char> piece) {
      yield.Pieces.emplace_back(piece.data(), piece.size());
    });
    yield.Rest.assign(output.Data(), inflated.Produced);
    yield.StreamEnd = inflated.ReachedStreamEnd;
  } catch (const Exception& failure) {
    yield.Failure = std::string(failure.ClassName()) + ": " + failure.Message();
  }
  yield.Capacity = output.Capacity();
  return yield;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  const std::uint32_t declaredSize = LittleEndian32(data);
  const std::uint8_t touchUp = data[4];
  std::vector<char> chunk(reinterpret_cast<const char*>(data) + 5, reinterpret_cast<const char*>(data) + size);
  if (touchUp & 4) {
    const std::string assembled = AssembledStream({data + 5, size - 5});
    chunk.assign(assembled.begin(), assembled.end());
  }
  if (touchUp & 1) MakeHeaderCheckRight(chunk);
  if (touchUp & 2) MakeCheckValueRight(chunk, InflateFirstRoom(chunk.size(), declaredSize));
  const std::span<const char> input(chunk.data(), chunk.size());

  const Yield zlib = Run(&InflateChunkWithZlib, input, declaredSize);
  const Yield dispatched = Run(&InflateChunk, input, declaredSize);
  if (dispatched.Failure != zlib.Failure) FuzzFinding("the two paths fail differently");
  if (dispatched.Pieces != zlib.Pieces) FuzzFinding("the two paths hand over different pieces");
  if (dispatched.Rest != zlib.Rest) FuzzFinding("the two paths produce different bytes");
  if (dispatched.StreamEnd != zlib.StreamEnd) FuzzFinding("the two paths judge the stream's end differently");
  if (dispatched.Capacity != zlib.Capacity) FuzzFinding("the two paths grow the buffer differently");
  return 0;
}
