#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "failures/Failures.h"
#include "platform/ByteBuffer.h"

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
  // Bytes produced; they lie at the start of the output buffer.
  std::size_t Produced = 0;
  // True when the stream ended at its proper end (zlib's Z_STREAM_END: the
  // whole stream was read and its Adler-32 check value matched). False when
  // it ended otherwise: damaged, cut short, a wrong check value, not a zlib
  // stream, or one that asks for a preset dictionary. Produced then holds the
  // bytes inflated before the fault, possibly none. A declared size that
  // differs from the content's is not a fault.
  bool ReachedStreamEnd = false;
};

// Inflates the zlib stream at the start of input (padding may follow it; it is
// left untouched) straight into output, leniently:
// the first inflate step is offered firstRoom bytes (the chunk's declared
// UnpackedSize; 0 stands for the growth step, input's size rounded up to a
// multiple of 256), and each further step one growth step right after the
// bytes produced so far. Output grows by ByteBuffer's exact-growth rule, to
// the room offered so far, and never shrinks.
//
// input holds at most 2^31 bytes (a chunk's PaddedSize), so that zlib takes
// it whole and every step fits zlib's 32-bit counts.
//
// Raises EZDecompressionError, with zlib's message, when zlib cannot set up
// the stream; EOutOfMemory when the buffer cannot grow. A fault in the stream
// itself is no failure: it shows in the result.
//
// Room for later, behind this same contract: a one-call fast path that falls
// back to this zlib path from the chunk's start on anything but full success,
// and a memory bound that caps the first room by what the input can inflate to
// and hands a stream far larger than declared to the caller in pieces (then
// Produced counts the bytes after the last piece handed over).
InflatedChunk InflateChunk(std::span<const char> input, platform::ByteBuffer& output, std::uint32_t firstRoom);

// The growth step for an input of inputSize bytes: inputSize rounded up to a
// multiple of 256.
constexpr std::size_t InflateGrowthStep(std::size_t inputSize) { return (inputSize + 255) & ~std::size_t{255}; }
