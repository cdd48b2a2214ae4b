#include <algorithm>
#include <deque>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "formats/arch01/readahead/ChunkJobs.h"
#include "formats/arch01/readahead/WorkerPool.h"

// The jobs of the chunks read ahead keep their buffers for the next chunks,
// as reading in turn keeps its own, so that a run of chunks does not
// allocate and release a buffer for each; and what the jobs kept take stays
// within the bound with the buffers of the jobs held: those of as many jobs
// as the limit, and those of small chunks.

namespace {

constexpr std::size_t KiB = 1024;

// A compressed chunk of data bytes that declares a yield of yield bytes.
ChunkHeader Compressed(std::size_t data, std::size_t yield) {
  return {.PackedSize = static_cast<std::int32_t>(data), .UnpackedSize = static_cast<std::int32_t>(yield)};
}

// A job taken for the chunk, its buffers grown as reading and inflating the
// chunk would grow them; grew tells whether it had to grow one.
std::unique_ptr<ChunkJob> TakeGrown(ChunkJobs& jobs, const ChunkHeader& chunk, bool& grew) {
  auto job = jobs.Take(chunk);
  const std::size_t yield = static_cast<std::size_t>(chunk.UnpackedSize);
  grew = job->InputCapacity() < chunk.PaddedSize() || job->Output.Capacity() < yield;
  job->Input().Reserve(chunk.PaddedSize());
  job->Output.Reserve(yield);
  return job;
}

// One round of reading ahead: the chunks are taken in order while they may
// be held, their buffers grown as reading and inflating them would grow
// them, then all are given back. Returns how many of the jobs taken had to
// grow a buffer.
std::size_t HoldAndGiveBack(ChunkJobs& jobs, const std::vector<ChunkHeader>& chunks) {
  std::vector<std::unique_ptr<ChunkJob>> held;
  std::size_t grown = 0;
  for (const auto& chunk : chunks) {
    if (!jobs.HasRoom() || !jobs.MayHold(chunk)) break;
    bool grew = false;
    held.push_back(TakeGrown(jobs, chunk, grew));
    if (grew) ++grown;
  }
  for (auto& job : held)
    jobs.Give(std::move(job));
  return grown;
}

std::vector<ChunkHeader> Repeated(std::size_t count, const ChunkHeader& chunk) { return std::vector<ChunkHeader>(count, chunk); }

TEST(ChunkJobs, JobsKeepTheirBuffersForTheNextChunks) {
  // Rounds of chunks that grow and shrink: once a round was held, the same
  // round again, or one of chunks no larger, grows no buffer.
  const struct {
    const char* What;
    std::vector<ChunkHeader> First, Again;
  } cases[] = {
      {"chunks of 128 KiB", Repeated(8, Compressed(50 * KiB, 128 * KiB)), Repeated(8, Compressed(50 * KiB, 128 * KiB))},
      {"growing, then the same shrinking",
       {Compressed(1 * KiB, 4 * KiB), Compressed(20 * KiB, 64 * KiB), Compressed(90 * KiB, 256 * KiB),
        Compressed(400 * KiB, 1024 * KiB)},
       {Compressed(400 * KiB, 1024 * KiB), Compressed(90 * KiB, 256 * KiB), Compressed(20 * KiB, 64 * KiB),
        Compressed(1 * KiB, 4 * KiB)}},
      {"large chunks, then small ones", Repeated(4, Compressed(300 * KiB, 1024 * KiB)),
       Repeated(4, Compressed(2 * KiB, 8 * KiB))},
      {"small chunks beyond the limit", Repeated(24, Compressed(4 * KiB, 16 * KiB)), Repeated(24, Compressed(3 * KiB, 12 * KiB))},
      {"small and large alternating",
       {Compressed(2 * KiB, 6 * KiB), Compressed(100 * KiB, 300 * KiB), Compressed(1 * KiB, 3 * KiB),
        Compressed(120 * KiB, 256 * KiB)},
       {Compressed(2 * KiB, 6 * KiB), Compressed(100 * KiB, 300 * KiB), Compressed(1 * KiB, 3 * KiB),
        Compressed(120 * KiB, 256 * KiB)}},
  };
  for (const auto& c : cases) {
    WorkerPool workers(1);
    ChunkJobs jobs(workers);
    HoldAndGiveBack(jobs, c.First);
    EXPECT_EQ(HoldAndGiveBack(jobs, c.Again), 0u) << c.What;
  }
}

// The chunks taken in order as the reader takes them, each given back, the
// oldest first, once the next may not be held, as the writer hands them over.
// Returns how many of the jobs taken for chunks of at least large bytes of
// yield had to grow a buffer.
std::size_t SlideThrough(ChunkJobs& jobs, const std::vector<ChunkHeader>& chunks, std::size_t large) {
  std::deque<std::unique_ptr<ChunkJob>> held;
  std::size_t grown = 0;
  for (const auto& chunk : chunks) {
    while (!held.empty() && (!jobs.HasRoom() || !jobs.MayHold(chunk))) {
      jobs.Give(std::move(held.front()));
      held.pop_front();
    }
    bool grew = false;
    held.push_back(TakeGrown(jobs, chunk, grew));
    if (grew && static_cast<std::size_t>(chunk.UnpackedSize) >= large) ++grown;
  }
  for (auto& job : held)
    jobs.Give(std::move(job));
  return grown;
}

TEST(ChunkJobs, LargeChunksAmongSmallOnesFindTheLargeBuffersKept) {
  // Files of one large chunk or a few, and runs of small files between
  // them, read through as the reader and the writer go: once the jobs have
  // seen the sizes, the large chunks find the large buffers kept, however
  // the small chunks were held beyond the limit among them.
  std::vector<ChunkHeader> mixed;
  for (std::size_t file = 0; file < 12; ++file) {
    for (std::size_t chunk = 0; chunk <= file % 3; ++chunk)
      mixed.push_back(Compressed((300 + 40 * (file % 4)) * KiB, 1024 * KiB));
    for (std::size_t small = 0; small < 6 + 5 * (file % 3); ++small)
      mixed.push_back(Compressed((2 + small % 5) * KiB, (6 + 3 * (small % 7)) * KiB));
  }
  for (const unsigned threads : {1u, 3u}) {
    WorkerPool workers(threads);
    ChunkJobs jobs(workers);
    SlideThrough(jobs, mixed, 512 * KiB);
    EXPECT_EQ(SlideThrough(jobs, mixed, 512 * KiB), 0u) << threads << " threads";
  }
}

// How many of the chunks may be held at once, taken in order.
std::size_t HeldAtOnce(ChunkJobs& jobs, const std::vector<ChunkHeader>& chunks) {
  std::vector<std::unique_ptr<ChunkJob>> held;
  for (const auto& chunk : chunks) {
    if (!jobs.HasRoom() || !jobs.MayHold(chunk)) break;
    held.push_back(jobs.Take(chunk));
  }
  const std::size_t count = held.size();
  for (auto& job : held)
    jobs.Give(std::move(job));
  return count;
}

TEST(ChunkJobs, SmallChunksAreHeldBeyondTheLimitAfterLargeOnes) {
  // The jobs kept from large chunks keep their large buffers; small chunks
  // after them are held beyond the limit all the same, in buffers of their
  // own, as many as SmallChunksCap takes, whichever came before.
  const std::vector<ChunkHeader> small = Repeated(24, Compressed(4 * KiB, 16 * KiB));
  const struct {
    const char* What;
    std::vector<std::vector<ChunkHeader>> Before;
  } cases[] = {
      {"nothing", {}},
      {"large chunks", {Repeated(4, Compressed(300 * KiB, 1024 * KiB))}},
      {"large and small chunks alternating",
       {{Compressed(300 * KiB, 1024 * KiB), Compressed(2 * KiB, 6 * KiB), Compressed(400 * KiB, 1024 * KiB),
         Compressed(1 * KiB, 3 * KiB), Compressed(200 * KiB, 512 * KiB)},
        small,
        Repeated(5, Compressed(300 * KiB, 1024 * KiB))}},
  };
  for (const auto& c : cases) {
    WorkerPool workers(1);
    ChunkJobs jobs(workers);
    for (const auto& round : c.Before)
      HoldAndGiveBack(jobs, round);
    EXPECT_EQ(HeldAtOnce(jobs, small), small.size()) << "after " << c.What;
    // Large chunks after them find the large buffers kept.
    if (!c.Before.empty()) {
      EXPECT_EQ(HoldAndGiveBack(jobs, c.Before.back()), 0u) << "after " << c.What;
    }
  }
}

// What the held chunks taken beyond the limit take in memory: their data
// and output buffers.
std::size_t HeldBeyondTheLimit(const std::deque<std::unique_ptr<ChunkJob>>& held) {
  std::size_t bytes = 0;
  for (const auto& job : held) {
    if (job->BeyondLimit) bytes += job->Read.Header.PaddedSize() + job->Output.Capacity();
  }
  return bytes;
}

TEST(ChunkJobs, ChunksHeldBeyondTheLimitTakeNoMoreThanSmallChunksCap) {
  // Read ahead as the reader and the writer do: the next chunk is taken
  // while it may be held, else the oldest is given back. Whatever buffers
  // the jobs kept from the chunks before, the chunks held beyond the limit
  // take no more than SmallChunksCap with their buffers at any time.
  const struct {
    const char* What;
    std::vector<ChunkHeader> Chunks;
  } cases[] = {
      {"tiny compressed chunks after large ones",
       [] {
         auto chunks = Repeated(4, Compressed(4 * KiB, 900 * KiB));
         const auto tiny = Repeated(200, Compressed(1 * KiB, 2 * KiB));
         chunks.insert(chunks.end(), tiny.begin(), tiny.end());
         return chunks;
       }()},
      {"tiny raw chunks after large ones",
       [] {
         auto chunks = Repeated(4, Compressed(4 * KiB, 900 * KiB));
         const auto tiny = Repeated(200, Compressed(1 * KiB, 1 * KiB));
         chunks.insert(chunks.end(), tiny.begin(), tiny.end());
         return chunks;
       }()},
      {"large and tiny chunks alternating",
       [] {
         std::vector<ChunkHeader> chunks;
         for (int i = 0; i < 6; ++i) {
           const auto large = Repeated(4, Compressed(4 * KiB, 700 * KiB));
           const auto tiny = Repeated(40, Compressed(1 * KiB, 2 * KiB));
           chunks.insert(chunks.end(), large.begin(), large.end());
           chunks.insert(chunks.end(), tiny.begin(), tiny.end());
         }
         return chunks;
       }()},
  };
  for (const auto& c : cases) {
    WorkerPool workers(1);
    ChunkJobs jobs(workers);
    std::deque<std::unique_ptr<ChunkJob>> held;
    std::size_t most = 0;
    for (const auto& chunk : c.Chunks) {
      while (!held.empty() && (!jobs.HasRoom() || !jobs.MayHold(chunk))) {
        jobs.Give(std::move(held.front()));
        held.pop_front();
      }
      bool grew = false;
      held.push_back(TakeGrown(jobs, chunk, grew));
      most = std::max(most, HeldBeyondTheLimit(held));
    }
    EXPECT_LE(most, ChunkJobs::SmallChunksCap) << c.What;
    for (auto& job : held)
      jobs.Give(std::move(job));
  }
}

// Holds the chunks as HoldAndGiveBack does, gives back the first half and
// returns what the buffers of the jobs still held and those kept take, then
// gives back the rest.
std::size_t BuffersHalfwayBack(ChunkJobs& jobs, const std::vector<ChunkHeader>& chunks) {
  std::vector<std::unique_ptr<ChunkJob>> held;
  for (const auto& chunk : chunks) {
    if (!jobs.HasRoom() || !jobs.MayHold(chunk)) break;
    bool grew = false;
    held.push_back(TakeGrown(jobs, chunk, grew));
  }
  const std::size_t half = held.size() / 2;
  for (std::size_t i = 0; i < half; ++i)
    jobs.Give(std::move(held[i]));
  std::size_t buffers = jobs.KeptBytes();
  for (std::size_t i = half; i < held.size(); ++i) {
    buffers += held[i]->InputCapacity() + held[i]->Output.Capacity();
    jobs.Give(std::move(held[i]));
  }
  return buffers;
}

TEST(ChunkJobs, WhatTheJobsHoldAndKeepStaysWithinTheBound) {
  // The limit is the workers, the writer and three more. Whatever the
  // rounds held before, the buffers of the jobs held and kept take no more
  // than the limit's jobs, each with buffers for the largest data and the
  // largest yield held, and SmallChunksCap, while chunks are held and once
  // all are given back; the input buffer of a chunk larger than HeldDataCap
  // is not kept.
  for (const unsigned threads : {1u, 3u}) {
    WorkerPool workers(threads);
    ChunkJobs jobs(workers);
    const std::size_t limit = workers.Threads() + 3;
    std::size_t largestData = 0, largestYield = 0;
    const std::vector<std::vector<ChunkHeader>> rounds = {
        Repeated(32, Compressed(1 * KiB, 2 * KiB)),    Repeated(8, Compressed(600 * KiB, 1024 * KiB)),
        Repeated(32, Compressed(2 * KiB, 5 * KiB)),    {Compressed(3 << 20, 8 << 20)},
        Repeated(6, Compressed(200 * KiB, 512 * KiB)), Repeated(32, Compressed(8 * KiB, 30 * KiB)),
        Repeated(32, Compressed(1 * KiB, 1 * KiB)),    Repeated(8, Compressed(50 * KiB, 128 * KiB)),
        Repeated(8, Compressed(1 << 20, 1 << 20)),     Repeated(8, Compressed(4 * KiB, 1 << 20)),
    };
    for (std::size_t round = 0; round < rounds.size(); ++round) {
      for (const auto& chunk : rounds[round]) {
        // A job keeps an input buffer of at most HeldDataCap.
        largestData = std::max<std::size_t>(largestData, std::min<std::size_t>(chunk.PaddedSize(), ChunkJobs::HeldDataCap));
        largestYield = std::max(largestYield, static_cast<std::size_t>(chunk.UnpackedSize));
      }
      const std::size_t bound = limit * (largestData + largestYield) + ChunkJobs::SmallChunksCap;
      EXPECT_LE(BuffersHalfwayBack(jobs, rounds[round]), bound) << threads << ", round " << round << ", half held";
      HoldAndGiveBack(jobs, rounds[round]);
      EXPECT_LE(jobs.KeptBytes(), bound) << threads << ", round " << round;
    }
  }
}

} // namespace
