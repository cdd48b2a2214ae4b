#include "platform/RangeCopy.h"

#include <algorithm>

#include "failures/Failures.h"
#include "platform/ByteBuffer.h"
#include "platform/Reading.h"

namespace platform {

namespace {

constexpr std::size_t CopyBufferCapacity = 1 << 20;

} // namespace

std::uint64_t CopyRangeByReading(BinaryFile& source, BinaryFile& target, std::uint64_t offset, std::uint64_t count) {
  if (offset > INT32_MAX) throw EInOutError(IoResult::ReadBeyondEnd);
  source.SetPosition(static_cast<std::int32_t>(offset));
  const std::uint64_t held = std::min(count, source.Remaining());
  ByteBuffer buffer(CopyBufferCapacity);
  ReadInPieces(source, buffer, held, [&](std::span<const char> piece) { target.Write(piece); });
  return held;
}

} // namespace platform
