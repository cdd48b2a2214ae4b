// Runs the chunk inflation on any bytes: the first four, little-endian, are
// the chunk's declared size (its UnpackedSize), the rest is the chunk's
// data. What must hold: the buffer never holds more than the input can
// justify, every piece handed over and the bytes produced lie inside it, the
// only failures are the tools' own, and the whole yield is what zlib's own
// uncompress gives for the same bytes, ending at the stream's proper end
// exactly when uncompress says so.
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <zlib.h>

#include "failures/Failures.h"
#include "inflation/InflateChunk.h"
#include "support/FuzzSandbox.h"
#include "support/LittleEndian.h"

namespace {

// What zlib's one-call uncompress gives for input, with room for one byte
// more than any zlib stream of that size can yield.
class Uncompressed {
public:
  explicit Uncompressed(std::span<const char> input) : bytes_(new char[MaxInflateRatio * input.size() + 1]) {
    uLongf size = MaxInflateRatio * input.size() + 1;
    uLong inputSize = input.size();
    const int code =
        uncompress2(reinterpret_cast<Bytef*>(bytes_.get()), &size, reinterpret_cast<const Bytef*>(input.data()), &inputSize);
    size_ = size;
    streamEnd_ = code == Z_OK;
  }

  // Aborts unless piece continues what was compared so far.
  void Compare(std::span<const char> piece) {
    if (piece.size() > size_ - compared_ || std::memcmp(piece.data(), bytes_.get() + compared_, piece.size()) != 0)
      FuzzFinding("the yield differs from zlib's uncompress");
    compared_ += piece.size();
  }
  // Aborts unless everything was compared and the stream's end agrees.
  void RequireWhole(bool streamEnd) const {
    if (compared_ != size_) FuzzFinding("the yield is shorter than zlib's uncompress gives");
    if (streamEnd != streamEnd_) FuzzFinding("the stream's end differs from zlib's uncompress");
  }

private:
  std::unique_ptr<char[]> bytes_;
  std::size_t size_;
  bool streamEnd_;
  std::size_t compared_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const std::uint32_t declaredSize = LittleEndian32(data);
  const std::span<const char> input(reinterpret_cast<const char*>(data) + 4, size - 4);
  Uncompressed expected(input);

  platform::ByteBuffer output(0);
  InflatedChunk inflated;
  try {
    inflated = InflateChunk(input, output, declaredSize, [&](std::span<const char> piece) {
      if (piece.data() != output.Data() || piece.size() > output.Capacity()) FuzzFinding("a piece outside the buffer");
      expected.Compare(piece);
    });
  } catch (const Exception&) {
    // A failure of the tools' own kind is a legitimate end.
    return 0;
  }
  if (inflated.Produced > output.Capacity()) FuzzFinding("more bytes produced than the buffer holds");
  if (output.Capacity() > InflateCapacityBound(input.size(), declaredSize)) FuzzFinding("the buffer grew beyond its bound");
  expected.Compare(output.First(inflated.Produced));
  expected.RequireWhole(inflated.ReachedStreamEnd);
  return 0;
}
