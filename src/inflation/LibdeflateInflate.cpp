#include "inflation/LibdeflateInflate.h"

#include <cstdint>
#include <libdeflate.h>
#include <memory>

#include "failures/Failures.h"
#include "inflation/BlockByBlockInflate.h"
#include "inflation/InflaterAgreement.h"

namespace {

struct DecompressorRelease {
  void operator()(libdeflate_decompressor* decompressor) const { libdeflate_free_decompressor(decompressor); }
};
using Decompressor = std::unique_ptr<libdeflate_decompressor, DecompressorRelease>;

Decompressor NewDecompressor() {
  Decompressor decompressor(libdeflate_alloc_decompressor());
  if (!decompressor) throw EOutOfMemory();
  return decompressor;
}

} // namespace

std::optional<std::size_t> InflateWithLibdeflate(std::span<const char> input, std::span<char> room) {
  // Kept for each thread: set up anew for each chunk, its memory, taken and
  // given back, made the heap grow and shrink between chunks.
  thread_local const Decompressor decompressor = NewDecompressor();
  std::size_t consumed = 0, produced = 0;
  // The _ex form reports how much of the input the stream took, and so lets
  // padding follow it.
  const libdeflate_result result = libdeflate_zlib_decompress_ex(decompressor.get(), input.data(), input.size(), room.data(),
                                                                 room.size(), &consumed, &produced);
  if (result != LIBDEFLATE_SUCCESS) return std::nullopt;
  return produced;
}

std::optional<std::size_t> InflateInOneCall(std::span<const char> input, std::span<char> room) {
  // A stream of one dynamic block is judged by its header alone, and
  // libdeflate inflates it fastest; any other has blocks to decode before
  // its last, and decoding them produces their bytes as well.
  const bool oneDynamicBlock = input.size() > 2 && (static_cast<std::uint8_t>(input[2]) & 7) == 5;
  if (!oneDynamicBlock) return InflateBlockByBlock(input, room);
  if (!InflatersAgreeOn(input)) return std::nullopt;
  return InflateWithLibdeflate(input, room);
}
