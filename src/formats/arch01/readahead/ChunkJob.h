#pragma once

#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <span>

#include "formats/arch01/ChunkedContent.h"
#include "formats/arch01/readahead/WorkerPool.h"
#include "inflation/InflateChunk.h"
#include "platform/ByteBuffer.h"

// One chunk read ahead of the thread that writes: its header and data, and,
// for a compressed chunk, its inflation, done by InflateChunk on whichever
// thread comes first, into the job's own output buffer: a worker, the writer
// in the chunk's turn, or the writer ahead of the turn, while it would wait
// for the chunk before. A worker hands the pieces of a chunk that yields far
// more than declared over one at a time, each once the writer has taken the
// one before, so that the job never holds more than InflateChunk's buffer
// does.
class ChunkJob final : public WorkerPool::Task {
public:
  ChunkJob() = default;

  // Filled before the job is handed to the workers: the header when the job
  // is taken for the chunk, the rest by the reader.
  ChunkYield Read;             // Index, Offset and Header; Produced and Damaged come with the content
  std::span<char> Data;        // the chunk's padded data, in Input()
  bool Submitted = false;      // handed to the workers and not withdrawn since
  std::size_t HeldSize = 0;    // what it was counted to take in memory when it was taken
  bool BeyondLimit = false;    // taken while the limit's chunks were held
  std::size_t HeldBuffers = 0; // what its buffers were counted to take once grown for the chunk

  // The buffer to read the chunk's data into, kept for the next chunk as
  // Output is, unless it is released: as large as the largest data it held
  // since.
  platform::ByteBuffer& Input();
  std::size_t InputCapacity() const { return input_ ? input_->Capacity() : 0; }
  void ReleaseInput() { input_.reset(); }
  // The buffer of the chunk's yield, kept for the next chunk: as large as
  // the largest yield so far.
  platform::ByteBuffer Output{0};

  // The writer's side, in the chunk's turn: its content to take, as
  // ReadChunkedContent hands it over, with Produced and Damaged filled in.
  // Raises what reading it in turn would have raised: InflateChunk's
  // failures, and take's.
  ChunkYield HandOver(WorkerPool& workers, const platform::PieceSink& take);

  // Makes the job ready for another chunk, whether its content was handed
  // over or not: a worker that still runs it is stopped at its next piece
  // and waited for.
  void Clear(WorkerPool& workers);

  void Run() noexcept override;
  // On the writer, ahead of the chunk's turn. Its pieces could be handed
  // over only in its turn: a chunk that yields more than InflateChunk holds
  // without handing pieces over is left to its turn, and inflated then.
  void RunOnSubmitter() noexcept override;

private:
  // Thrown on a worker into InflateChunk when the writer no longer wants the
  // pieces; it never leaves Run().
  struct Abandoned {};

  InflatedChunk Inflate(const platform::PieceSink& handOver);
  // On the writer, while a worker inflates this chunk: runs the chunks that
  // wait for a worker, until this one has a piece or its end.
  void RunWaitingWhileRunning(WorkerPool& workers);
  // The end of a run, whichever thread ran it.
  void End(const InflatedChunk& result, std::exception_ptr failure);
  // On a worker: waits until the writer has taken the piece.
  void HandOverFromWorker(std::span<const char> piece);
  // On the writer: the pieces a worker hands over, then its result.
  InflatedChunk Collect(const platform::PieceSink& take);

  std::optional<platform::ByteBuffer> input_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<std::span<const char>> piece_; // handed over, not yet taken
  bool ended_ = false;                         // Run() has ended
  bool abandoned_ = false;
  InflatedChunk result_{};
  std::exception_ptr failure_;
};
