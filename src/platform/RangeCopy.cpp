#include "platform/RangeCopy.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "failures/Failures.h"
#include "failures/UnreadableContainer.h"
#include "platform/ByteBuffer.h"
#include "platform/Processors.h"

namespace platform {

namespace {

constexpr std::size_t CopyBufferCapacity = 1 << 20;
// A copy of more than this reads on a thread of its own, ahead of the
// writes, into this many buffers of CopyBufferCapacity: the reads then cost
// the writer nothing. 109 MiB copied took 0.023 to 0.030 s that way, with
// two buffers as with four, and 0.031 s read and written in turn.
constexpr std::uint64_t ReadAheadFrom = std::uint64_t{4} << 20;
constexpr std::size_t PiecesAhead = 2;

// Runs work on the source; its failures are the source's.
template <typename Work> auto OnSource(Work&& work) -> decltype(work()) {
  try {
    return work();
  } catch (const EInOutError& failure) {
    throw dft::EUnreadableContainer(dft::FailureCode(failure), dft::FailureWords(failure));
  }
}

std::size_t PieceSize(std::uint64_t unread) {
  return static_cast<std::size_t>(std::min<std::uint64_t>(unread, CopyBufferCapacity));
}

// The source's bytes read in pieces on a thread of its own, into a ring of
// buffers the writer takes them from in turn. Gone, it stops reading and
// waits for its thread.
class PiecesReadAhead {
public:
  PiecesReadAhead(BinaryFile& source, std::uint64_t count)
      : source_(source), count_(count), buffers_(PiecesAhead * CopyBufferCapacity) {
    reader_ = std::thread([this] { ReadAll(); });
  }
  PiecesReadAhead(const PiecesReadAhead&) = delete;
  PiecesReadAhead& operator=(const PiecesReadAhead&) = delete;
  ~PiecesReadAhead() {
    {
      const std::lock_guard hold(lock_);
      stopping_ = true;
    }
    changed_.notify_all();
    reader_.join();
  }

  // The next piece, once read; raises what reading it raised.
  std::span<const char> Next() {
    std::unique_lock hold(lock_);
    changed_.wait(hold, [this] { return read_ > taken_ || failure_; });
    if (read_ == taken_) std::rethrow_exception(failure_);
    return {buffers_.Data() + (taken_ % PiecesAhead) * CopyBufferCapacity, PieceSize(count_ - taken_ * CopyBufferCapacity)};
  }
  // Gives back the piece Next gave, to be read into again.
  void Done() {
    {
      const std::lock_guard hold(lock_);
      ++taken_;
    }
    changed_.notify_all();
  }

private:
  void ReadAll() {
    for (std::uint64_t piece = 0; piece * CopyBufferCapacity < count_; ++piece) {
      {
        std::unique_lock hold(lock_);
        changed_.wait(hold, [&] { return stopping_ || piece - taken_ < PiecesAhead; });
        if (stopping_) return;
      }
      try {
        const std::size_t size = PieceSize(count_ - piece * CopyBufferCapacity);
        OnSource([&] { source_.Read({buffers_.Data() + (piece % PiecesAhead) * CopyBufferCapacity, size}); });
      } catch (...) {
        const std::lock_guard hold(lock_);
        failure_ = std::current_exception();
        changed_.notify_all();
        return;
      }
      {
        const std::lock_guard hold(lock_);
        read_ = piece + 1;
      }
      changed_.notify_all();
    }
  }

  BinaryFile& source_;
  const std::uint64_t count_;
  ByteBuffer buffers_;
  std::mutex lock_;
  std::condition_variable changed_;
  std::uint64_t read_ = 0, taken_ = 0; // pieces
  std::exception_ptr failure_;
  bool stopping_ = false;
  std::thread reader_; // last: started once the rest is there
};

} // namespace

std::uint64_t CopyRangeByReading(BinaryFile& source, BinaryFile& target, std::uint64_t offset, std::uint64_t count,
                                 const std::function<void(std::uint64_t)>& written) {
  const std::uint64_t held = OnSource([&] {
    if (offset > INT32_MAX) throw EInOutError(IoResult::ReadBeyondEnd);
    source.SetPosition(static_cast<std::int32_t>(offset));
    return std::min(count, source.Remaining());
  });
  const auto put = [&](std::span<const char> piece) {
    target.Write(piece);
    if (written) written(piece.size());
  };
  // One thread keeps all the work on the thread that writes.
  if (held > ReadAheadFrom && ThreadsFor(ReadProcessorFacts()) > 1) {
    std::optional<PiecesReadAhead> ahead;
    try {
      ahead.emplace(source, held);
    } catch (const std::system_error&) {
      // Without a thread for it, read in turn below.
    }
    if (ahead) {
      for (std::uint64_t unwritten = held; unwritten > 0;) {
        const std::span<const char> piece = ahead->Next();
        put(piece);
        ahead->Done();
        unwritten -= piece.size();
      }
      return held;
    }
  }
  // One buffer for every copy a thread makes: a container copied in many
  // stretches would otherwise have the pages of a fresh one brought in for
  // each.
  thread_local ByteBuffer buffer(1);
  buffer.Reserve(static_cast<std::size_t>(std::clamp<std::uint64_t>(held, 1, CopyBufferCapacity)));
  for (std::uint64_t unread = held; unread > 0;) {
    const std::size_t size = PieceSize(unread);
    OnSource([&] { source.Read(buffer.First(size)); });
    put(buffer.First(size));
    unread -= size;
  }
  return held;
}

} // namespace platform
