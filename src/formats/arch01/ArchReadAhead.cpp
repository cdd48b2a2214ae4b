#include "formats/arch01/ArchReadAhead.h"

namespace {

// Whether a file's chunks are read ahead: the caller reads such a file or
// passes over it, and moving to its data cannot raise for its position.
bool ReadsAhead(const ArchEntry& file) {
  return file.Problem == ArchProblem::None && file.Folder.Problem == ArchProblem::None &&
         file.Record.PackMethod == ArchFileEntry::Chunked && file.Record.DataOffset >= 0;
}

} // namespace

ArchReadAhead::ArchReadAhead(ArchReader& archive, WorkerPool& workers)
    : archive_(archive), jobs_(workers), readingAhead_(workers.Threads() > 0 && !archive.File().MayHaveBeenRewritten()) {}

// The runs give their jobs back before the jobs go.
ArchReadAhead::~ArchReadAhead() { ahead_.clear(); }

ArchStep ArchReadAhead::Next() {
  if (current_) ahead_.pop_front();
  current_ = false;
  StopIfRewritten();
  if (ahead_.empty()) {
    if (!readingAhead_) return archive_.Next();
    ReadAhead();
  }
  current_ = true;
  return ahead_.front().Step;
}

void ArchReadAhead::GoToData(const ArchEntry& file) {
  StopIfRewritten();
  Ahead* current = CurrentFor(file);
  if (current && current->Positioning) std::rethrow_exception(current->Positioning);
  if (current && current->Run) {
    current->PositionGiven = true;
    return;
  }
  archive_.GoToData(file);
}

ArchReader::StoredData ArchReadAhead::ReadStored(const ArchEntry& file, platform::ByteBuffer& buffer) {
  return archive_.ReadStored(file, buffer);
}

ChunkRunEnd ArchReadAhead::ReadChunkedContent(const ArchEntry& file, platform::ByteBuffer& input, platform::ByteBuffer& output,
                                              const platform::PieceSink& take, const ChunkNote& noteChunk) {
  StopIfRewritten();
  if (Ahead* current = CurrentFor(file); current && current->Run)
    return current->Run->HandOver(take, noteChunk, [this] { ReadAhead(); });
  return ReadChunkedContentInTurn(archive_, file, input, output, take, noteChunk);
}

void ArchReadAhead::ReadAhead() {
  if (!readingAhead_) return;
  while (true) {
    if (!ahead_.empty()) {
      Ahead& last = ahead_.back();
      if (last.Run && !last.Run->ReadToEnd()) {
        if (last.Run->ReadNext()) continue;
        if (!last.Run->ReadToEnd()) return; // the jobs are full
      }
      if (WaitsAfter(last) || ahead_.size() >= StepsAheadCap) return;
    }
    Ahead next{.Step = archive_.Next()};
    if (next.Step.What == ArchStep::Kind::File && ReadsAhead(next.Step.File)) {
      try {
        archive_.GoToData(next.Step.File);
        next.Run = std::make_unique<RunAhead>(archive_, next.Step.File, jobs_);
      } catch (...) {
        // Carried to the caller's GoToData for this file.
        next.Positioning = std::current_exception();
      }
    }
    ahead_.push_back(std::move(next));
  }
}

bool ArchReadAhead::WaitsAfter(const Ahead& last) const {
  if (last.Step.What == ArchStep::Kind::End || last.Positioning || (last.Run && last.Run->Failed())) return true;
  // A file the caller reads itself, if at all.
  return last.Step.What == ArchStep::Kind::File && !last.Run;
}

void ArchReadAhead::StopIfRewritten() {
  if (!readingAhead_ || !archive_.File().MayHaveBeenRewritten()) return;
  readingAhead_ = false;
  const bool repositions = current_ && ahead_.front().PositionGiven;
  for (auto& step : ahead_) {
    step.Run.reset();
    step.Positioning = nullptr;
    step.PositionGiven = false;
  }
  // The caller stands at its file's data, as far as it knows.
  if (repositions) archive_.GoToData(ahead_.front().Step.File);
}

ArchReadAhead::Ahead* ArchReadAhead::CurrentFor(const ArchEntry& file) {
  if (!current_) return nullptr;
  Ahead& current = ahead_.front();
  const bool same = current.Step.What == ArchStep::Kind::File && current.Step.File.Index == file.Index;
  return same ? &current : nullptr;
}
