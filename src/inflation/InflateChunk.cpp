#include "inflation/InflateChunk.h"

#define ZLIB_CONST
#include <zlib.h>

#include "inflation/LibdeflateInflate.h"

namespace {

// One zlib stream over the whole input, set up with inflateInit (a
// zlib-wrapped stream, default window) and ended exactly once, also when a
// failure leaves the inflation.
class InflateStream {
public:
  explicit InflateStream(std::span<const char> input) {
    stream_.next_in = reinterpret_cast<const Bytef*>(input.data());
    stream_.avail_in = static_cast<uInt>(input.size());
    const int code = inflateInit(&stream_);
    if (code < 0) throw EZDecompressionError(zError(code));
  }
  InflateStream(const InflateStream&) = delete;
  InflateStream& operator=(const InflateStream&) = delete;
  ~InflateStream() { inflateEnd(&stream_); }

  // One inflate step into the room bytes at output; returns zlib's code.
  int Step(char* output, std::size_t room) {
    stream_.next_out = reinterpret_cast<Bytef*>(output);
    stream_.avail_out = static_cast<uInt>(room);
    return inflate(&stream_, Z_NO_FLUSH);
  }

  std::size_t Produced() const { return static_cast<std::size_t>(stream_.total_out); }

private:
  z_stream stream_{}; // cleared, so that zlib's default memory routines serve it
};

// The zlib path from the chunk's start: the first inflate step is offered
// firstRoom bytes, each further one a growth step (see InflateChunkWithZlib).
InflatedChunk InflateWithZlib(std::span<const char> input, platform::ByteBuffer& output, std::size_t firstRoom,
                              const platform::PieceSink& handOver) {
  const std::size_t growthStep = InflateGrowthStep(input.size());
  std::size_t room = firstRoom; // offered so far, from the start of the buffer
  output.Reserve(room);
  InflateStream stream(input);
  // Z_OK: the room is full, or the input is used up without the stream's end;
  // offer one more growth step right after the bytes produced.
  std::size_t handedOver = 0;
  int code = stream.Step(output.Data(), room);
  while (code == Z_OK) {
    std::size_t held = stream.Produced() - handedOver;
    if (handOver && held >= firstRoom + InflatePieceCap) {
      // Far more than declared: the caller takes what the buffer holds, and
      // the inflation goes on from the buffer's start.
      handOver(output.First(held));
      handedOver += held;
      room -= held;
      held = 0;
    }
    room += growthStep;
    output.Reserve(room);
    code = stream.Step(output.Data() + held, growthStep);
  }
  // Any other code ends the chunk quietly. Z_NEED_DICT, which comes before any
  // byte is produced, ends it too: no dictionary is ever supplied. The stream
  // is ended when it goes out of scope.
  return InflatedChunk{.Produced = stream.Produced() - handedOver, .ReachedStreamEnd = code == Z_STREAM_END};
}

} // namespace

InflatedChunk InflateChunkWithZlib(std::span<const char> input, platform::ByteBuffer& output, std::uint32_t declaredSize,
                                   const platform::PieceSink& handOver) {
  return InflateWithZlib(input, output, InflateFirstRoom(input.size(), declaredSize), handOver);
}

InflatedChunk InflateChunk(std::span<const char> input, platform::ByteBuffer& output, std::uint32_t declaredSize,
                           const platform::PieceSink& handOver) {
  // The zlib path would make the buffer hold the first room first as well,
  // so reserving it here changes no growth whichever path serves.
  const std::size_t firstRoom = InflateFirstRoom(input.size(), declaredSize);
  output.Reserve(firstRoom);
  if (const auto produced = InflateInOneCall(input, output.First(firstRoom)))
    return InflatedChunk{.Produced = *produced, .ReachedStreamEnd = true};
  return InflateWithZlib(input, output, firstRoom, handOver);
}
