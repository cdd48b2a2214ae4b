#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "formats/arch01/ArchLayout.h"
#include "formats/arch01/readahead/ChunkJob.h"
#include "formats/arch01/readahead/WorkerPool.h"

// The jobs of the chunks that are read ahead and not yet handed over, for one
// reading: which chunks may be held at once, and the jobs kept for the next
// chunks with their buffers grown, as one reading in turn keeps its buffers,
// so that a run of chunks allocates no more often than reading in turn: each
// allocation and release of a chunk's buffer may grow or trim the heap, and
// the pages of a grown heap are faulted in afresh. The first chunk held is
// the next one to be handed over: it is never left to the workers, since the
// writer would only wait for it. Small chunks wait for a worker until
// enough work waits with them (WorkerPool::WakeWork); the writer inflates
// those that no worker has started in their turn.
//
// Chunks of any size are held up to one for each thread that inflates (the
// workers and the writer), the one being handed over and one more to wait
// for the next free thread, with HeldDataCap of data but for the first.
// Beyond them, small chunks are held as long as all chunks held take no more
// than SmallChunksCap with their data and declared yields, so that the
// workers rarely wait for the writer, also right after large chunks: a chunk
// held beyond the limit is given a job whose buffers keep it within that,
// or a new one. Memory thus holds the yields of the number of threads and
// two more chunks and a few MiB.
//
// Kept are the jobs given back as long as the buffers of the jobs held and
// kept take no more than BuffersCap: those of the limit's jobs, each with
// buffers for the largest data (up to HeldDataCap) and the largest yield of
// the chunks taken, since a job keeps the one and the other from whichever
// chunks it held, and SmallChunksCap. Where a job given back would take
// them past it, the smallest kept jobs go to make room for it, or it goes
// when none is smaller. A job keeps its input buffer up to HeldDataCap; a larger one
// (only the first chunk held may be larger) goes. A chunk is given the kept
// job whose buffers fit it with the least to spare, or when none fits the
// largest, so that where small and large chunks alternate, the large ones
// find the large buffers.
class ChunkJobs {
public:
  explicit ChunkJobs(WorkerPool& workers);
  ChunkJobs(const ChunkJobs&) = delete;
  ChunkJobs& operator=(const ChunkJobs&) = delete;

  static constexpr std::size_t HeldDataCap = std::size_t{2} << 20;
  static constexpr std::size_t SmallChunksCap = std::size_t{1} << 20;
  static constexpr std::size_t MostChunks = 32;

  WorkerPool& Workers() { return workers_; }
  // What the buffers of the jobs kept for the next chunks take.
  std::size_t KeptBytes() const { return spareBytes_; }
  // What the buffers of the jobs held and kept may take at most, given the
  // chunks taken so far.
  std::size_t BuffersCap() const;

  // Whether one more chunk may be held, whatever its size.
  bool HasRoom() const { return held_ < limit_ || (held_ < MostChunks && heldSize_ < SmallChunksCap); }
  // Whether the chunk of the header may be held now.
  bool MayHold(const ChunkHeader& chunk) const;

  // A cleared job for the chunk of the header, counted as held.
  std::unique_ptr<ChunkJob> Take(const ChunkHeader& chunk);
  // Hands a compressed chunk's job, its data read, to the workers, unless it
  // is the first held.
  void Start(ChunkJob& job);
  // Takes a job back, whether its content was handed over or not, and keeps
  // it for another chunk.
  void Give(std::unique_ptr<ChunkJob> job);

private:
  // The spare job that Take gives the chunk of the header, the one whose
  // buffers fit it with the least to spare, or when none fits the largest;
  // beyond the limit only among those whose buffers keep the chunks held
  // within SmallChunksCap; none for a new job.
  std::vector<std::unique_ptr<ChunkJob>>::const_iterator JobFor(const ChunkHeader& chunk) const;

  WorkerPool& workers_;
  const std::size_t limit_;
  std::size_t held_ = 0;
  std::size_t heldData_ = 0;
  std::size_t heldSize_ = 0;     // data and declared yields
  std::size_t heldBuffers_ = 0;  // the buffers of the jobs held, as grown for their chunks
  std::size_t largestData_ = 0;  // of the chunks taken, up to HeldDataCap
  std::size_t largestYield_ = 0; // declared, of the compressed chunks taken
  std::size_t spareBytes_ = 0;   // the buffers of the spare jobs
  std::vector<std::unique_ptr<ChunkJob>> spare_;
};
