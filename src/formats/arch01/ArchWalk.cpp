#include "formats/arch01/ArchWalk.h"

#include "failures/UnreadableContainer.h"
#include "formats/ProblemsMet.h"
#include "formats/arch01/ChunkedContent.h"
#include "platform/Paths.h"

namespace dft {

namespace {

constexpr std::size_t InitialBufferCapacity = 65536;

// Reads a file sparsely while it lives (see BinaryFile::ReadSparsely).
class SparseReading {
public:
  explicit SparseReading(platform::BinaryFile& file) : file_(file) { file_.ReadSparsely(true); }
  SparseReading(const SparseReading&) = delete;
  SparseReading& operator=(const SparseReading&) = delete;
  ~SparseReading() { file_.ReadSparsely(false); }

private:
  platform::BinaryFile& file_;
};

EntryKind KindOf(const ArchFileEntry& record) {
  switch (record.PackMethod) {
  case ArchFileEntry::Stored: return EntryKind::Stored;
  case ArchFileEntry::Chunked: return EntryKind::Chunked;
  default: return EntryKind::Skipped;
  }
}

// What is wrong with the names on an entry's path, its folder's first.
std::optional<Problem> NameProblem(const ArchEntry& file) {
  for (const auto& [problem, inFolderName] : {std::pair{file.Folder.Problem, true}, std::pair{file.Problem, false}}) {
    if (problem == ArchProblem::ParentFolderPart) return problems::ParentFolderPart(inFolderName);
    if (problem == ArchProblem::NameOutsidePool) return problems::NameOutsidePool(inFolderName);
  }
  return std::nullopt;
}

} // namespace

ArchWalk::ArchWalk(const std::string& path) : reader_(path), input_(InitialBufferCapacity), output_(InitialBufferCapacity) {
  switch (reader_.Problem()) {
  case ArchProblem::NegativePoolSize: throw EUnreadableContainer("not an .arch01 archive: its string pool size is negative");
  case ArchProblem::TableTooLong: throw EUnreadableContainer("not an .arch01 archive: a table is longer than 2 GiB");
  default: break;
  }
}

std::optional<Entry> ArchWalk::Next() {
  ArchStep step = reader_.Next();
  while (step.What == ArchStep::Kind::Folder)
    step = reader_.Next();
  if (step.What == ArchStep::Kind::End) return std::nullopt;
  current_ = step.File;
  const ArchFileEntry& record = current_.Record;
  Entry entry{.Index = nextIndex_++, .Kind = KindOf(record), .Method = record.PackMethod};
  if (current_.Problem == ArchProblem::MoreFilesThanRecords) {
    entry.Problems.push_back(problems::MoreFilesThanRecords());
    return entry;
  }
  entry.Offset = static_cast<std::uint32_t>(record.DataOffset);
  if (current_.Folder.Problem != ArchProblem::NameOutsidePool && current_.Problem != ArchProblem::NameOutsidePool) {
    entry.Path = ArchEntryPath(current_);
    entry.Place = ArchPlacement(current_);
  }
  if (const auto nameProblem = NameProblem(current_)) entry.Problems.push_back(*nameProblem);
  // Extraction moves to every record's data, whatever its packing method.
  if (record.DataOffset < 0)
    entry.Problems.push_back(problems::PositionBeyond2GiB(static_cast<std::uint32_t>(record.DataOffset)));
  if (entry.Kind == EntryKind::Stored && record.StoredSize >= 0) {
    entry.Size = entry.PackedSize = entry.SpanSize = static_cast<std::uint64_t>(record.StoredSize);
  }
  return entry;
}

void ArchWalk::Measure(Entry& entry) {
  if (entry.Kind == EntryKind::Stored) {
    // Against the archive as it was opened, without a look at the file: its
    // reading checks against what the file holds then (ReadStoredInPieces).
    const std::int32_t size = current_.Record.StoredSize;
    if (size < 0) {
      entry.Problems.push_back(problems::NegativeSize(size));
    } else if (entry.Offset + static_cast<std::uint64_t>(size) > reader_.Size()) {
      entry.Problems.push_back(problems::CutShort());
    }
    return;
  }
  if (entry.Kind != EntryKind::Chunked) return;
  reader_.GoToData(current_);
  // Only the chunks' headers are read.
  const SparseReading sparse(reader_.File());
  ArchChunkRun run(reader_, current_);
  ChunkHeader chunk{};
  std::uint64_t declared = 0, packed = 0;
  std::uint32_t chunks = 0;
  std::optional<ChunkRunEnd> end;
  while (!(end = run.Next(chunk))) {
    if (!run.SkipData(chunk, input_)) {
      end = ChunkRunEnd::CutShort;
      break;
    }
    declared += static_cast<std::uint64_t>(chunk.UnpackedSize);
    packed += static_cast<std::uint64_t>(chunk.PackedSize);
    ++chunks;
  }
  switch (*end) {
  case ChunkRunEnd::Complete:
    entry.Size = declared;
    entry.PackedSize = packed;
    entry.SpanSize = static_cast<std::uint64_t>(reader_.File().Position()) - entry.Offset;
    entry.Chunks = chunks;
    break;
  case ChunkRunEnd::NegativeSize: entry.Problems.push_back(problems::NegativeChunkSize(run.ChunkIndex())); break;
  case ChunkRunEnd::CutShort: entry.Problems.push_back(problems::CutShortInChunk(run.ChunkIndex())); break;
  }
}

void ArchWalk::ReadContent(const platform::PieceSink& take, const ProblemSink& note) {
  const ArchFileEntry& record = current_.Record;
  if (record.PackMethod == ArchFileEntry::Stored) {
    reader_.GoToData(current_);
    switch (reader_.ReadStoredInPieces(current_, input_, take)) {
    case ArchReader::StoredEnd::Complete: break;
    case ArchReader::StoredEnd::NegativeSize: note(problems::NegativeSize(record.StoredSize)); break;
    case ArchReader::StoredEnd::CutShort: note(problems::CutShort()); break;
    }
    return;
  }
  if (record.PackMethod != ArchFileEntry::Chunked) return; // extraction writes nothing for it
  reader_.GoToData(current_);
  if (!jobs_) jobs_ = std::make_unique<ChunkJobs>(InflationWorkers());
  std::uint32_t chunksRead = 0;
  const ChunkRunEnd end = ReadChunkedContent(reader_, current_, input_, output_, *jobs_, take, [&](const ChunkYield& yield) {
    ++chunksRead;
    const ChunkFacts facts{.Index = yield.Index,
                           .Offset = yield.Offset,
                           .Produced = yield.Produced,
                           .Declared = static_cast<std::uint64_t>(yield.Header.UnpackedSize)};
    if (yield.Damaged) {
      note(problems::DamagedChunk(facts));
    } else if (facts.Produced != facts.Declared) {
      note(problems::DeclaredSizeDiffers(facts));
    }
  });
  if (end == ChunkRunEnd::NegativeSize) note(problems::NegativeChunkSize(chunksRead));
  if (end == ChunkRunEnd::CutShort) note(problems::CutShortInChunk(chunksRead));
}

std::uint64_t ArchWalk::Position() { return static_cast<std::uint64_t>(reader_.File().Position()); }

} // namespace dft
