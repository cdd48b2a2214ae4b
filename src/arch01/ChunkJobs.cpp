#include "arch01/ChunkJobs.h"

#include <algorithm>

#include "arch01/InflateChunk.h"

namespace {

// What a job whose output buffer holds capacity bytes takes in memory for a
// chunk: its data, and for a compressed chunk that buffer, or the room the
// inflation is offered first where that is more: the declared yield, where
// the data can yield that much.
std::size_t SizeOf(const ChunkHeader& chunk, std::size_t capacity) {
  const std::size_t data = chunk.PaddedSize();
  if (chunk.IsRaw()) return data;
  return data + std::max(capacity, InflateFirstRoom(data, static_cast<std::uint32_t>(chunk.UnpackedSize)));
}

} // namespace

ChunkJobs::ChunkJobs(WorkerPool& workers) : workers_(workers), limit_(workers.Threads() + std::size_t{3}) {}

bool ChunkJobs::MayHold(const ChunkHeader& chunk) const {
  if (held_ == 0) return true;
  if (held_ < limit_) return heldData_ + chunk.PaddedSize() <= HeldDataCap;
  // The job taken next is the last spare one, or a new one with no buffer.
  const std::size_t capacity = spare_.empty() ? 0 : spare_.back()->Output.Capacity();
  return held_ < MostChunks && heldSize_ + SizeOf(chunk, capacity) <= SmallChunksCap;
}

std::unique_ptr<ChunkJob> ChunkJobs::Take(const ChunkHeader& chunk) {
  std::unique_ptr<ChunkJob> job;
  if (spare_.empty()) {
    job = std::make_unique<ChunkJob>();
  } else {
    job = std::move(spare_.back());
    spare_.pop_back();
  }
  job->Read.Header = chunk;
  job->HeldSize = SizeOf(chunk, job->Output.Capacity());
  ++held_;
  heldData_ += chunk.PaddedSize();
  heldSize_ += job->HeldSize;
  return job;
}

void ChunkJobs::Start(ChunkJob& job) {
  if (held_ == 1) return;
  workers_.Submit(job);
  job.Submitted = true;
}

void ChunkJobs::Give(std::unique_ptr<ChunkJob> job) {
  job->Clear(workers_);
  --held_;
  heldData_ -= job->Read.Header.PaddedSize();
  heldSize_ -= job->HeldSize;
  // The jobs of small chunks held beyond the limit go, so that no more jobs
  // than that keep an output buffer as large as the largest yield.
  if (held_ + spare_.size() < limit_) spare_.push_back(std::move(job));
}
