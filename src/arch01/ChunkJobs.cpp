#include "arch01/ChunkJobs.h"

ChunkJobs::ChunkJobs(WorkerPool& workers) : workers_(workers), limit_(workers.Threads() + std::size_t{2}) {}

std::unique_ptr<ChunkJob> ChunkJobs::Take(std::size_t dataSize) {
  std::unique_ptr<ChunkJob> job;
  if (spare_.empty()) {
    job = std::make_unique<ChunkJob>();
  } else {
    job = std::move(spare_.back());
    spare_.pop_back();
  }
  ++held_;
  heldData_ += dataSize;
  return job;
}

void ChunkJobs::Start(ChunkJob& job) {
  if (held_ == 1) return;
  workers_.Submit(job);
  job.Submitted = true;
}

void ChunkJobs::Give(std::unique_ptr<ChunkJob> job, std::size_t dataSize) {
  job->Clear(workers_);
  --held_;
  heldData_ -= dataSize;
  spare_.push_back(std::move(job));
}
