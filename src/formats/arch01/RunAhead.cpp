#include "formats/arch01/RunAhead.h"

namespace {

// A job taken for a chunk, given back unless it is kept.
class TakenJob {
public:
  TakenJob(ChunkJobs& jobs, const ChunkHeader& chunk) : jobs_(jobs), job_(jobs.Take(chunk)) {}
  TakenJob(const TakenJob&) = delete;
  TakenJob& operator=(const TakenJob&) = delete;
  ~TakenJob() {
    if (job_) jobs_.Give(std::move(job_));
  }

  ChunkJob* operator->() const { return job_.get(); }
  std::unique_ptr<ChunkJob> Keep() { return std::move(job_); }

private:
  ChunkJobs& jobs_;
  std::unique_ptr<ChunkJob> job_;
};

} // namespace

RunAhead::RunAhead(ArchReader& archive, const ArchEntry& file, ChunkJobs& jobs) : run_(archive, file), jobs_(jobs) {}

RunAhead::~RunAhead() {
  for (auto& job : chunks_)
    jobs_.Give(std::move(job));
}

bool RunAhead::ReadNext() {
  if (ReadToEnd() || !jobs_.HasRoom()) return false;
  try {
    return ReadNextChunk();
  } catch (...) {
    // Carried to the chunk's turn, where reading in turn would raise it.
    failure_ = std::current_exception();
    return false;
  }
}

bool RunAhead::ReadNextChunk() {
  if (!pending_) {
    ChunkHeader header{};
    end_ = run_.Next(header);
    if (end_) return false;
    pending_ = header;
  }
  if (!jobs_.MayHold(*pending_)) return false;
  TakenJob job(jobs_, *pending_);
  const auto data = run_.ReadData(*pending_, job->Input());
  if (!data) {
    end_ = ChunkRunEnd::CutShort;
    return false;
  }
  job->Read.Index = run_.ChunkIndex();
  job->Read.Offset = run_.ChunkOffset();
  job->Data = *data;
  pending_.reset();
  // Held by the run before a worker may start it, so that it is given back
  // whatever fails from here on.
  chunks_.emplace_back();
  chunks_.back() = job.Keep();
  if (!chunks_.back()->Read.Header.IsRaw()) jobs_.Start(*chunks_.back());
  return true;
}

ChunkRunEnd RunAhead::HandOver(const platform::PieceSink& take, const ChunkNote& noteChunk,
                               const std::function<void()>& readMore) {
  while (true) {
    readMore();
    // With none of this run's chunks held, nothing else is: one more is
    // always read.
    while (chunks_.empty() && !ReadToEnd())
      ReadNext();
    if (chunks_.empty()) break;
    const ChunkYield chunk = chunks_.front()->HandOver(jobs_.Workers(), take);
    auto done = std::move(chunks_.front());
    chunks_.pop_front();
    jobs_.Give(std::move(done));
    if (noteChunk) noteChunk(chunk);
  }
  if (failure_) std::rethrow_exception(failure_);
  return *end_;
}
