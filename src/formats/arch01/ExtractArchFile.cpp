#include "formats/arch01/ExtractArchFile.h"

#include <optional>

#include "failures/Failures.h"
#include "formats/arch01/ArchReadAhead.h"
#include "formats/arch01/ArchReader.h"
#include "formats/arch01/ChunkedContent.h"
#include "formats/arch01/readahead/WorkerPool.h"
#include "platform/ByteBuffer.h"
#include "platform/Files.h"
#include "platform/Paths.h"

// The archive is walked in table order, and whatever goes wrong first in
// that order decides the outcome. A problem the walk names (a negative pool
// size, a table too long, a name outside the pool or with a ".." part,
// folders that claim more records than the table holds, a negative size), and
// an entry whose file would be the archive itself, refuse the archive: it is
// closed, the buffers released, and the answer is false; files written before
// stay. Data that runs past the archive's end fails as its read would ("Read
// beyond end of file"), before any memory is set aside for it. An UnpackedSize sets aside no more than the chunk's data
// can inflate to (see InflateChunk), so every buffer follows the bytes the
// archive really holds. With the inflation workers, the chunks ahead are
// inflated meanwhile (see ArchReadAhead); files are made and written in the
// same order all the same.

namespace {

constexpr std::size_t InitialBufferCapacity = 65536;

// How the extraction of an entry ends: go on, or the archive is refused.
enum class Verdict { GoOn, Refused };

struct Extraction {
  const ArchReader& Container;
  ArchReadAhead& Archive;
  platform::ByteBuffer Input{InitialBufferCapacity};
  platform::ByteBuffer Output{InitialBufferCapacity};
  // Set when a compressed chunk's stream did not end at its proper end; the
  // extraction goes on, and the answer at the end is false.
  bool DamagedChunk = false;
};

[[noreturn]] void FailAsTheReadWould() { throw EInOutError(IoResult::ReadBeyondEnd); }

// The entry's file; none when it would be the archive itself, under any
// name, which refuses the archive as a name with a ".." part does: writing
// it would destroy what is being read.
std::optional<platform::BinaryFile> CreateOutput(const Extraction& work, const std::string& outputPath) {
  return platform::BinaryFile::CreateApartFrom(outputPath, work.Container.File());
}

// A stored entry: its data is read in full before the file is created (a
// large one's pages brought in, see platform::FileBytes), so that an archive
// cut short inside it, or a read that fails, leaves no file.
Verdict ExtractStoredEntry(Extraction& work, const ArchEntry& entry, const std::string& outputPath) {
  const auto stored = work.Archive.ReadStored(entry, work.Input);
  if (stored.Problem != ArchProblem::None) return Verdict::Refused;
  if (!stored.Bytes) FailAsTheReadWould();
  auto file = CreateOutput(work, outputPath);
  if (!file) return Verdict::Refused;
  file->Write(*stored.Bytes);
  file->Close();
  return Verdict::GoOn;
}

// A chunked entry: the file is created first, then each chunk's content is
// written as it is read, so that an archive cut short leaves the chunks read
// so far.
Verdict ExtractChunkedEntry(Extraction& work, const ArchEntry& entry, const std::string& outputPath) {
  auto file = CreateOutput(work, outputPath);
  if (!file) return Verdict::Refused;
  const ChunkRunEnd end = work.Archive.ReadChunkedContent(
      entry, work.Input, work.Output, [&file](std::span<const char> content) { file->Write(content); },
      [&work](const ChunkYield& chunk) { work.DamagedChunk = work.DamagedChunk || chunk.Damaged; });
  if (end == ChunkRunEnd::CutShort) FailAsTheReadWould();
  file->Close();
  return end == ChunkRunEnd::NegativeSize ? Verdict::Refused : Verdict::GoOn;
}

Verdict ExtractEntry(Extraction& work, const ArchEntry& entry, const std::string& outputDir) {
  if (entry.Problem != ArchProblem::None) return Verdict::Refused;
  const std::string outputPath = outputDir + ArchPlacement(entry).File;
  work.Archive.GoToData(entry); // for every record, whatever its PackMethod
  switch (entry.Record.PackMethod) {
  case ArchFileEntry::Stored: return ExtractStoredEntry(work, entry, outputPath);
  case ArchFileEntry::Chunked: return ExtractChunkedEntry(work, entry, outputPath);
  default: return Verdict::GoOn; // skipped: no file, nothing read
  }
}

// Every folder that claims files is made, outermost folder first, before its
// first file; then its files are written into it.
Verdict ExtractEntries(Extraction& work, const std::string& outputDir) {
  for (ArchStep step = work.Archive.Next(); step.What != ArchStep::Kind::End; step = work.Archive.Next()) {
    if (step.What == ArchStep::Kind::Folder) {
      if (step.Folder.Problem != ArchProblem::None) return Verdict::Refused;
      platform::CreateFolderChain(outputDir + ArchFolderPlace(step.Folder));
    } else if (ExtractEntry(work, step.File, outputDir) == Verdict::Refused) {
      return Verdict::Refused;
    }
  }
  return Verdict::GoOn;
}

} // namespace

bool ExtractArchFile(const std::string& archivePath, const std::string& outputDir) {
  if (!platform::FileExists(archivePath)) return false;
  ArchReader archive(archivePath);
  if (archive.Problem() != ArchProblem::None) {
    archive.Close();
    return false;
  }
  ArchReadAhead readAhead(archive, InflationWorkers());
  Extraction work{.Container = archive, .Archive = readAhead};
  const Verdict verdict = ExtractEntries(work, outputDir);
  // The buffers are released on the way out.
  archive.Close();
  return verdict == Verdict::GoOn && !work.DamagedChunk;
}
