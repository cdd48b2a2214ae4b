#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "failures/Failures.h"
#include "platform/ByteBuffer.h"
#include "platform/Reading.h"

// A failure of zlib's.
class EZLibError : public Exception {
public:
  explicit EZLibError(std::string message, RaiseSite site = CallerSite()) : Exception(std::move(message), site) {}
  std::string_view ClassName() const override { return "EZLibError"; }
};

// zlib could not set up the stream of a compressed chunk.
class EZDecompressionError : public EZLibError {
public:
  explicit EZDecompressionError(std::string message, RaiseSite site = CallerSite()) : EZLibError(std::move(message), site) {}
  std::string_view ClassName() const override { return "EZDecompressionError"; }
};

// What one compressed chunk gave.
struct InflatedChunk {
  // Bytes produced after the last piece handed over (all of them when none
  // was); they lie at the start of the output buffer.
  std::size_t Produced = 0;
  // True when the stream ended at its proper end (zlib's Z_STREAM_END: the
  // whole stream was read and its Adler-32 check value matched). False when
  // it ended otherwise: damaged, cut short, a wrong check value, not a zlib
  // stream, or one that asks for a preset dictionary. Produced then holds the
  // bytes inflated before the fault, possibly none. A declared size that
  // differs from the content's is not a fault.
  bool ReachedStreamEnd = false;
};

// A zlib stream yields at most 1032 bytes for each of its bytes: deflate's
// longest match, 258 bytes, costs at least two bits.
constexpr std::size_t MaxInflateRatio = 1032;

// How many bytes beyond the first room the output buffer takes before they
// are handed to the caller. Small, because beyond the first room the buffer
// grows one growth step at a time and each growth may copy it; large enough
// that every piece makes an efficient write.
constexpr std::size_t InflatePieceCap = 65536;

// The growth step for an input of inputSize bytes: inputSize rounded up to a
// multiple of 256.
constexpr std::size_t InflateGrowthStep(std::size_t inputSize) { return (inputSize + 255) & ~std::size_t{255}; }

// The room offered to the first inflate step: the chunk's declaredSize, 0
// standing for the growth step, but never more than an input of inputSize
// bytes can yield.
constexpr std::size_t InflateFirstRoom(std::size_t inputSize, std::uint32_t declaredSize) {
  const std::size_t asked = declaredSize != 0 ? declaredSize : InflateGrowthStep(inputSize);
  return std::min(asked, MaxInflateRatio * inputSize);
}

// The most that InflateChunk ever makes the output buffer hold when it hands
// pieces over: the first room and the piece cap, plus the growth steps that
// may be offered beyond them before the next hand-over.
constexpr std::size_t InflateCapacityBound(std::size_t inputSize, std::uint32_t declaredSize) {
  return InflateFirstRoom(inputSize, declaredSize) + InflatePieceCap + 2 * InflateGrowthStep(inputSize);
}

// Inflates the zlib stream at the start of input (padding may follow it; it is
// left untouched) straight into output, leniently, with zlib:
// the first inflate step is offered InflateFirstRoom(input.size(), declaredSize)
// bytes (declaredSize is the chunk's UnpackedSize), and each further step
// one growth step right after the bytes produced so far. Output grows by
// ByteBuffer's exact-growth rule, to the room offered so far, and never
// shrinks. A well-formed chunk whose declared size is right thus takes one
// inflate step and no growth.
//
// A stream that yields far more than declared is handed over in pieces: once
// the buffer holds InflatePieceCap bytes beyond the first room, they go to
// handOver (the piece lies at the start of the buffer and is overwritten once
// handOver returns), and the inflation goes on from the start of the buffer, so that
// the buffer never holds more than InflateCapacityBound. Produced then counts
// the bytes after the last piece. Without handOver, nothing is handed over and
// the buffer takes the whole yield.
//
// input holds at most 2^31 bytes (a chunk's PaddedSize), so that zlib takes
// it whole and every step fits zlib's 32-bit counts.
//
// Raises EZDecompressionError, with zlib's message, when zlib cannot set up
// the stream; EOutOfMemory when the buffer cannot grow; whatever handOver
// raises. A fault in the stream itself is no failure: it shows in the result.
InflatedChunk InflateChunkWithZlib(std::span<const char> input, platform::ByteBuffer& output, std::uint32_t declaredSize,
                                   const platform::PieceSink& handOver = {});

// The same as InflateChunkWithZlib in every result, piece and growth of
// output, but faster for the streams whose every check it can make on the
// way (see InflateInOneCall): those are inflated in one call into the first
// room, by libdeflate or block by block. Anything but full success there (a
// damaged stream, one that does not fit the first room, one that is refused,
// any stream in a build without libdeflate) goes to the zlib path from the
// chunk's start, into the same buffer. The first room is the room that path
// offers first, so a stream that fits it ends in zlib's first step as well,
// with no growth and no piece handed over.
//
// Raises what InflateChunkWithZlib raises, and EOutOfMemory when libdeflate's
// decompressor cannot be had.
InflatedChunk InflateChunk(std::span<const char> input, platform::ByteBuffer& output, std::uint32_t declaredSize,
                           const platform::PieceSink& handOver = {});
