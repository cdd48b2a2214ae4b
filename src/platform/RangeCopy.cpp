#include "platform/RangeCopy.h"

#include <algorithm>

#include "failures/Failures.h"
#include "failures/UnreadableContainer.h"
#include "platform/ByteBuffer.h"

namespace platform {

namespace {

constexpr std::size_t CopyBufferCapacity = 1 << 20;

// Runs work on the source; its failures are the source's.
template <typename Work> auto OnSource(Work&& work) -> decltype(work()) {
  try {
    return work();
  } catch (const EInOutError& failure) {
    throw dft::EUnreadableContainer(dft::FailureCode(failure), dft::FailureWords(failure));
  }
}

} // namespace

std::uint64_t CopyRangeByReading(BinaryFile& source, BinaryFile& target, std::uint64_t offset, std::uint64_t count) {
  const std::uint64_t held = OnSource([&] {
    if (offset > INT32_MAX) throw EInOutError(IoResult::ReadBeyondEnd);
    source.SetPosition(static_cast<std::int32_t>(offset));
    return std::min(count, source.Remaining());
  });
  // One buffer for every copy a thread makes: a container copied in many
  // stretches would otherwise have the pages of a fresh one brought in for
  // each.
  thread_local ByteBuffer buffer(1);
  buffer.Reserve(static_cast<std::size_t>(std::clamp<std::uint64_t>(held, 1, CopyBufferCapacity)));
  std::uint64_t unread = held;
  while (unread > 0) {
    const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(unread, CopyBufferCapacity));
    OnSource([&] { source.Read(buffer.First(size)); });
    target.Write(buffer.First(size));
    unread -= size;
  }
  return held;
}

} // namespace platform
