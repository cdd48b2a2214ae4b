#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "arch01/ChunkJob.h"
#include "arch01/WorkerPool.h"

// The jobs of the chunks that are read ahead and not yet handed over, for one
// reading: how many may be held at once and how many bytes of their data,
// and the jobs kept for the next chunks with their output buffers grown, as
// one reading in turn keeps its buffer. The first chunk held is the next one
// to be handed over: it is never left to the workers, since the writer would
// only wait for it.
//
// Memory thus holds, besides HeldDataCap of data and the first chunk's, one
// yield for each job: for the number of threads and two more.
class ChunkJobs {
public:
  // Chunks held at the most: one for each worker, the one being handed over,
  // and one read to wait for the next free worker.
  explicit ChunkJobs(WorkerPool& workers);
  ChunkJobs(const ChunkJobs&) = delete;
  ChunkJobs& operator=(const ChunkJobs&) = delete;

  // Data held at the most, but for the first chunk held, which may be as
  // large as a chunk is: a few MiB, so that what is read ahead adds little
  // to the yields held.
  static constexpr std::size_t HeldDataCap = std::size_t{2} << 20;

  WorkerPool& Workers() { return workers_; }

  // Whether one more chunk may be held; its data size is not known yet.
  bool HasRoom() const { return held_ < limit_; }
  // Whether a chunk of dataSize bytes may be held now.
  bool MayHold(std::size_t dataSize) const { return held_ == 0 || (HasRoom() && heldData_ + dataSize <= HeldDataCap); }

  // A cleared job for a chunk of dataSize bytes, counted as held.
  std::unique_ptr<ChunkJob> Take(std::size_t dataSize);
  // Hands a compressed chunk's job, its data read, to the workers, unless it
  // is the first held.
  void Start(ChunkJob& job);
  // Takes a job back, whether its content was handed over or not, and keeps
  // it for another chunk.
  void Give(std::unique_ptr<ChunkJob> job, std::size_t dataSize);

private:
  WorkerPool& workers_;
  const std::size_t limit_;
  std::size_t held_ = 0;
  std::size_t heldData_ = 0;
  // Taken again last kept first, so that a reading that holds one chunk at a
  // time keeps using one job.
  std::vector<std::unique_ptr<ChunkJob>> spare_;
};
