#include "formats/arch01/readahead/ChunkJobs.h"

#include <algorithm>

#include "inflation/InflateChunk.h"

namespace {

// What a job whose output buffer holds capacity bytes takes in memory for a
// chunk: its data and that buffer, for a compressed chunk the room the
// inflation is offered first where that is more: the declared yield, where
// the data can yield that much. A raw chunk leaves the buffer unused, but
// its job holds it all the same.
std::size_t SizeOf(const ChunkHeader& chunk, std::size_t capacity) {
  const std::size_t data = chunk.PaddedSize();
  if (chunk.IsRaw()) return data + capacity;
  return data + std::max(capacity, InflateFirstRoom(data, static_cast<std::uint32_t>(chunk.UnpackedSize)));
}

// What a job's buffers take.
std::size_t BuffersOf(const ChunkJob& job) { return job.InputCapacity() + job.Output.Capacity(); }

// What the job's buffers take once grown for the chunk: reading its data and
// inflating it grow them to hold the data and the room the inflation is
// offered first.
std::size_t GrownFor(const ChunkJob& job, const ChunkHeader& chunk) {
  const std::size_t data = chunk.PaddedSize();
  const std::size_t yield = chunk.IsRaw() ? 0 : InflateFirstRoom(data, static_cast<std::uint32_t>(chunk.UnpackedSize));
  return std::max(job.InputCapacity(), data) + std::max(job.Output.Capacity(), yield);
}

// Whether the job's buffers hold the chunk's data and the room its inflation
// is offered first, without growing.
bool Fits(const ChunkJob& job, const ChunkHeader& chunk) { return GrownFor(job, chunk) == BuffersOf(job); }

} // namespace

ChunkJobs::ChunkJobs(WorkerPool& workers) : workers_(workers), limit_(workers.Threads() + std::size_t{3}) {}

bool ChunkJobs::MayHold(const ChunkHeader& chunk) const {
  if (held_ == 0) return true;
  if (held_ < limit_) return heldData_ + chunk.PaddedSize() <= HeldDataCap;
  // The job taken next is a spare one, or a new one with no buffer.
  const auto spare = JobFor(chunk);
  const std::size_t capacity = spare == spare_.end() ? 0 : (*spare)->Output.Capacity();
  return held_ < MostChunks && heldSize_ + SizeOf(chunk, capacity) <= SmallChunksCap;
}

std::unique_ptr<ChunkJob> ChunkJobs::Take(const ChunkHeader& chunk) {
  std::unique_ptr<ChunkJob> job;
  if (const auto spare = JobFor(chunk); spare == spare_.end()) {
    job = std::make_unique<ChunkJob>();
  } else {
    job = std::move(spare_[static_cast<std::size_t>(spare - spare_.begin())]);
    spare_.erase(spare);
    spareBytes_ -= BuffersOf(*job);
  }
  job->BeyondLimit = held_ >= limit_;
  job->Read.Header = chunk;
  // Within the limit counted at what the chunk needs: a job there may keep
  // larger buffers from a larger chunk. Beyond it counted with the buffers
  // it has, as JobFor judged it: the chunks held after it are judged with
  // them, so that those held beyond the limit take no more than
  // SmallChunksCap with their buffers.
  job->HeldSize = SizeOf(chunk, job->BeyondLimit ? job->Output.Capacity() : 0);
  job->HeldBuffers = GrownFor(*job, chunk);
  ++held_;
  heldData_ += chunk.PaddedSize();
  heldSize_ += job->HeldSize;
  heldBuffers_ += job->HeldBuffers;
  largestData_ = std::max<std::size_t>(largestData_, std::min<std::size_t>(chunk.PaddedSize(), HeldDataCap));
  if (!chunk.IsRaw()) largestYield_ = std::max(largestYield_, static_cast<std::size_t>(chunk.UnpackedSize));
  return job;
}

std::vector<std::unique_ptr<ChunkJob>>::const_iterator ChunkJobs::JobFor(const ChunkHeader& chunk) const {
  auto chosen = spare_.end();
  for (auto spare = spare_.begin(); spare != spare_.end(); ++spare) {
    // Beyond the limit, a spare job whose buffers would take the small
    // chunks' share past SmallChunksCap (one kept from a large chunk) stays
    // for a large chunk: else a small chunk after large ones would find only
    // large buffers, and no chunk beyond the limit would be held.
    if (held_ >= limit_ && heldSize_ + SizeOf(chunk, (*spare)->Output.Capacity()) > SmallChunksCap) continue;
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

std::size_t ChunkJobs::BuffersCap() const { return limit_ * (largestData_ + largestYield_) + SmallChunksCap; }

void ChunkJobs::Give(std::unique_ptr<ChunkJob> job) {
  job->Clear(workers_);
  --held_;
  heldData_ -= job->Read.Header.PaddedSize();
  heldSize_ -= job->HeldSize;
  heldBuffers_ -= job->HeldBuffers;
  if (job->InputCapacity() > HeldDataCap) job->ReleaseInput();
  // Kept while the buffers of the jobs held and kept stay within
  // BuffersCap; where they would not, the smallest kept jobs make room for a
  // larger one, so that the large buffers stay for the large chunks and the
  // small chunks' jobs, cheap to make again, go first.
  const std::size_t buffers = BuffersOf(*job);
  const auto fits = [&] { return heldBuffers_ + spareBytes_ + buffers <= BuffersCap(); };
  while (!fits() && !spare_.empty()) {
    const auto smallest = std::min_element(spare_.begin(), spare_.end(),
                                           [](const auto& a, const auto& b) { return BuffersOf(*a) < BuffersOf(*b); });
    if (BuffersOf(**smallest) >= buffers) break;
    spareBytes_ -= BuffersOf(**smallest);
    spare_.erase(smallest);
  }
  if (!fits()) return;
  spareBytes_ += buffers;
  spare_.push_back(std::move(job));
}
