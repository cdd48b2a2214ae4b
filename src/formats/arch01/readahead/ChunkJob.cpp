#include "formats/arch01/readahead/ChunkJob.h"

#include "formats/arch01/readahead/HandOverChunk.h"

ChunkYield ChunkJob::HandOver(WorkerPool& workers, const platform::PieceSink& take) {
  return HandOverChunk(Read, Data, Output, take, [&](const platform::PieceSink& sink) {
    // A job that no worker has started yet is done here, right away.
    if (Submitted && workers.Withdraw(*this)) Submitted = false;
    if (Submitted) RunWaitingWhileRunning(workers);
    return Submitted ? Collect(sink) : Inflate(sink);
  });
}

platform::ByteBuffer& ChunkJob::Input() {
  if (!input_) input_.emplace(0);
  return *input_;
}

void ChunkJob::Clear(WorkerPool& workers) {
  if (Submitted && !workers.Withdraw(*this)) {
    std::unique_lock lock(mutex_);
    abandoned_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return ended_; });
  }
  Submitted = false;
  piece_.reset();
  ended_ = false;
  abandoned_ = false;
  result_ = {};
  failure_ = nullptr;
  Data = {};
}

void ChunkJob::Run() noexcept {
  InflatedChunk result{};
  std::exception_ptr failure;
  try {
    result = Inflate([this](std::span<const char> piece) { HandOverFromWorker(piece); });
  } catch (...) {
    // Carried to the writer, which raises it in the chunk's turn.
    failure = std::current_exception();
  }
  End(result, failure);
}

void ChunkJob::RunOnSubmitter() noexcept {
  try {
    End(Inflate([](std::span<const char>) -> void { throw Abandoned{}; }), nullptr);
  } catch (const Abandoned&) {
    Submitted = false; // inflated again in its turn, pieces and all
  } catch (...) {
    // Carried to the chunk's turn, as a worker's failure is.
    End({}, std::current_exception());
  }
}

void ChunkJob::End(const InflatedChunk& result, std::exception_ptr failure) {
  // Notified under the lock: once the writer sees the end, it may reuse or
  // free the job, and a worker touches it no more.
  const std::lock_guard lock(mutex_);
  result_ = result;
  failure_ = std::move(failure);
  ended_ = true;
  changed_.notify_all();
}

void ChunkJob::RunWaitingWhileRunning(WorkerPool& workers) {
  while (true) {
    {
      const std::lock_guard lock(mutex_);
      if (piece_ || ended_) return;
    }
    WorkerPool::Task* waiting = workers.TakeWaiting();
    if (!waiting) return;
    waiting->RunOnSubmitter();
  }
}

InflatedChunk ChunkJob::Inflate(const platform::PieceSink& handOver) {
  return InflateChunk(Data, Output, static_cast<std::uint32_t>(Read.Header.UnpackedSize), handOver);
}

void ChunkJob::HandOverFromWorker(std::span<const char> piece) {
  std::unique_lock lock(mutex_);
  if (!abandoned_) {
    piece_ = piece;
    changed_.notify_all();
    changed_.wait(lock, [this] { return !piece_ || abandoned_; });
  }
  if (abandoned_) throw Abandoned{};
}

InflatedChunk ChunkJob::Collect(const platform::PieceSink& take) {
  std::unique_lock lock(mutex_);
  while (true) {
    changed_.wait(lock, [this] { return piece_ || ended_; });
    if (!piece_) break;
    const auto piece = *piece_;
    lock.unlock();
    take(piece);
    lock.lock();
    piece_.reset();
    changed_.notify_all();
  }
  if (failure_) std::rethrow_exception(failure_);
  return result_;
}
