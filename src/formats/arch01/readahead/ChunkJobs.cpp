#include "formats/arch01/readahead/ChunkJobs.h"

#include <algorithm>

#include "inflation/InflateChunk.h"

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

// What a job's buffers take.
std::size_t BuffersOf(const ChunkJob& job) { return job.InputCapacity() + job.Output.Capacity(); }

// Whether the job's buffers hold the chunk's data and the room its inflation
// is offered first, without growing.
bool Fits(const ChunkJob& job, const ChunkHeader& chunk) {
  const std::size_t data = chunk.PaddedSize();
  const std::size_t yield = chunk.IsRaw() ? 0 : InflateFirstRoom(data, static_cast<std::uint32_t>(chunk.UnpackedSize));
  return job.InputCapacity() >= data && job.Output.Capacity() >= yield;
}

} // namespace

ChunkJobs::ChunkJobs(WorkerPool& workers) : workers_(workers), limit_(workers.Threads() + std::size_t{3}) {}

bool ChunkJobs::MayHold(const ChunkHeader& chunk) const {
  if (held_ == 0) return true;
  if (held_ < limit_) return heldData_ + chunk.PaddedSize() <= HeldDataCap;
  // The job taken next is a spare one, or a new one with no buffer.
  const auto spare = SpareFor(chunk);
  const std::size_t capacity = spare == spare_.end() ? 0 : (*spare)->Output.Capacity();
  return held_ < MostChunks && heldSize_ + SizeOf(chunk, capacity) <= SmallChunksCap;
}

std::unique_ptr<ChunkJob> ChunkJobs::Take(const ChunkHeader& chunk) {
  std::unique_ptr<ChunkJob> job;
  if (const auto spare = SpareFor(chunk); spare == spare_.end()) {
    job = std::make_unique<ChunkJob>();
  } else {
    job = std::move(spare_[static_cast<std::size_t>(spare - spare_.begin())]);
    spare_.erase(spare);
    spareBytes_ -= BuffersOf(*job);
  }
  job->Read.Header = chunk;
  job->HeldSize = SizeOf(chunk, job->Output.Capacity());
  ++held_;
  heldData_ += chunk.PaddedSize();
  heldSize_ += job->HeldSize;
  return job;
}

std::vector<std::unique_ptr<ChunkJob>>::const_iterator ChunkJobs::SpareFor(const ChunkHeader& chunk) const {
  auto chosen = spare_.end();
  for (auto spare = spare_.begin(); spare != spare_.end(); ++spare) {
    if (chosen == spare_.end()) {
      chosen = spare;
      continue;
    }
    const bool fits = Fits(**spare, chunk), chosenFits = Fits(**chosen, chunk);
    const bool smaller = BuffersOf(**spare) < BuffersOf(**chosen);
    // A fitting job before one that does not; among fitting ones the
    // smallest, among the others the largest.
    if (fits != chosenFits ? fits : fits == smaller) chosen = spare;
  }
  return chosen;
}

void ChunkJobs::Start(ChunkJob& job) {
  if (held_ == 1) return;
  // Its work is the room its inflation is offered first: its declared
  // yield, as far as the data can yield that much.
  workers_.Submit(job, InflateFirstRoom(job.Data.size(), static_cast<std::uint32_t>(job.Read.Header.UnpackedSize)));
  job.Submitted = true;
}

void ChunkJobs::Give(std::unique_ptr<ChunkJob> job) {
  job->Clear(workers_);
  --held_;
  heldData_ -= job->Read.Header.PaddedSize();
  heldSize_ -= job->HeldSize;
  if (job->InputCapacity() > HeldDataCap) job->ReleaseInput();
  // Beyond the limit, no more jobs than those of small chunks keep their
  // buffers, so that no more than the limit's jobs keep an output buffer as
  // large as the largest yield.
  const std::size_t buffers = BuffersOf(*job);
  if (held_ + spare_.size() >= limit_ && spareBytes_ + buffers > SmallChunksCap) return;
  spareBytes_ += buffers;
  spare_.push_back(std::move(job));
}
