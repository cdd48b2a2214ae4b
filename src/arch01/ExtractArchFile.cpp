#include "arch01/ExtractArchFile.h"

#include <cstdint>
#include <optional>
#include <span>

#include "arch01/InflateChunk.h"
#include "layouts/ArchLayout.h"
#include "layouts/StoredNames.h"
#include "platform/ByteBuffer.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Reading.h"

// An archive that contradicts its own layout is refused. Each bound is
// checked where the extraction first uses the value, never earlier, so that
// what goes wrong first in the order of extraction decides the outcome:
// - the pool's and each table's length (StringPoolSize not negative, a table
//   length that fits a signed 32-bit number) where that block is read, before
//   anything is read or allocated for it;
// - a name (NameOffset inside the pool, its zero byte inside the pool) where
//   the name is taken, before its ".." test;
// - the folders' FileCount values against ArchHeader.FileCount record by
//   record: the file cursor must stand on a record of the table;
// - StoredSize, PackedSize and UnpackedSize not negative where the entry or
//   chunk is read, before its data.
// A broken bound refuses the archive like a ".." part: the archive is closed,
// the buffers released, and the answer is false; files written before stay.
// A length that claims more bytes than remain in the archive fails as its
// read would ("Read beyond end of file"), before any memory is set aside. An
// UnpackedSize sets aside no more than the chunk's data can inflate to (see
// InflateChunk), so every buffer follows the bytes the archive really holds.

namespace {

constexpr std::size_t InitialBufferCapacity = 65536;

// How the extraction of a folder or an entry ends: go on, or the archive is
// refused.
enum class Verdict { GoOn, Refused };

// The working state that the folder loop and the entry extractors share.
struct Extraction {
  platform::BinaryFile& Archive;
  std::span<const char> Pool;
  std::span<const char> FileTable;
  std::uint32_t FileCount;
  platform::ByteBuffer& Input;
  platform::ByteBuffer& Output;
  // Set when a compressed chunk's stream did not end at its proper end; the
  // extraction goes on, and the answer at the end is false.
  bool DamagedChunk = false;
};

using platform::ReadInto;
using platform::ReadRecord;

// The length in bytes of a table of count records, when it fits a signed
// 32-bit number.
std::optional<std::size_t> TableLength(std::uint32_t count, std::size_t recordSize) {
  const std::uint64_t length = std::uint64_t{count} * recordSize;
  if (length > static_cast<std::uint64_t>(INT32_MAX)) return std::nullopt;
  return static_cast<std::size_t>(length);
}

std::optional<std::size_t> PoolLength(std::int32_t stringPoolSize) {
  if (stringPoolSize < 0) return std::nullopt;
  return static_cast<std::size_t>(stringPoolSize);
}

// A name from the pool that may be appended to the output folder: inside the
// pool, with its zero byte, and without a ".." part.
std::optional<std::string> OutputName(std::span<const char> pool, std::uint32_t nameOffset) {
  const auto name = PoolName(pool, nameOffset);
  if (!name || HasParentFolderPart(*name)) return std::nullopt;
  return platform::StoredNameAsPath(*name);
}

// A stored entry: the data is read in full before the file is created, so
// that an entry cut short leaves no file.
Verdict ExtractStoredEntry(Extraction& work, std::int32_t storedSize, const std::string& outputPath) {
  if (storedSize < 0) return Verdict::Refused;
  const auto data = ReadInto(work.Archive, work.Input, static_cast<std::size_t>(storedSize));
  platform::BinaryFile file = platform::BinaryFile::Create(outputPath);
  file.Write(data);
  file.Close();
  return Verdict::GoOn;
}

// One chunk of a chunked entry, its header read: reads its padded data and
// writes its yield to file.
void ExtractChunk(Extraction& work, const ChunkHeader& chunk, platform::BinaryFile& file) {
  const auto data = ReadInto(work.Archive, work.Input, chunk.PaddedSize());
  if (chunk.IsRaw()) {
    file.Write(data.first(static_cast<std::size_t>(chunk.UnpackedSize))); // the padding is dropped
    return;
  }
  // InflateChunk makes the output buffer hold UnpackedSize, its first room,
  // or what the data can yield when that is less. A well-formed chunk is then
  // written with one write; a stream that yields far more than declared is
  // written in pieces as it inflates.
  const auto inflated = InflateChunk(data, work.Output, static_cast<std::uint32_t>(chunk.UnpackedSize),
                                     [&file](std::span<const char> piece) { file.Write(piece); });
  if (!inflated.ReachedStreamEnd) work.DamagedChunk = true;
  file.Write(work.Output.First(inflated.Produced));
}

// A chunked entry: the file is created first, then chunk after chunk is read
// and written until the chunks consumed make up the run's size, so that an
// archive cut short leaves the chunks read so far.
Verdict ExtractChunkedEntry(Extraction& work, std::uint32_t chunkRunSize, const std::string& outputPath) {
  platform::BinaryFile file = platform::BinaryFile::Create(outputPath);
  std::uint32_t consumed = 0;
  do {
    const auto chunk = ReadRecord<ChunkHeader>(work.Archive);
    if (chunk.PackedSize < 0 || chunk.UnpackedSize < 0) {
      file.Close();
      return Verdict::Refused;
    }
    consumed += static_cast<std::uint32_t>(ChunkHeader::Size) + chunk.PaddedSize();
    ExtractChunk(work, chunk, file);
  } while (chunkRunSize != 0 && consumed < chunkRunSize); // 0: a run of exactly one chunk
  file.Close();
  return Verdict::GoOn;
}

// The file record at the file cursor: its name is checked, the archive is
// positioned at its data, and its packing method decides what is written.
Verdict ExtractFile(Extraction& work, const ArchFileEntry& record, const std::string& folderPath) {
  const auto name = OutputName(work.Pool, record.NameOffset);
  if (!name) return Verdict::Refused;
  const std::string outputPath = folderPath + *name;
  work.Archive.SetPosition(record.DataOffset); // for every record, whatever its PackMethod
  switch (record.PackMethod) {
  case ArchFileEntry::Stored: return ExtractStoredEntry(work, record.StoredSize, outputPath);
  case ArchFileEntry::Chunked: return ExtractChunkedEntry(work, record.ChunkRunSize, outputPath);
  default: return Verdict::GoOn; // skipped: no file, nothing read
  }
}

// The folders in table order, each claiming the next FileCount records of
// the file table; a folder that claims none is not made.
Verdict ExtractFolders(Extraction& work, std::span<const char> folderTable, std::uint32_t folderCount,
                       const std::string& outputDir) {
  std::uint32_t fileCursor = 0;
  for (std::uint32_t index = 0; index < folderCount; ++index) {
    const auto folder = RecordAt<ArchFolderEntry>(folderTable, index);
    if (folder.FileCount == 0) continue;
    const auto name = OutputName(work.Pool, folder.NameOffset);
    if (!name) return Verdict::Refused;
    const std::string folderPath = outputDir + *name + platform::FolderSeparator;
    platform::CreateFolderChain(folderPath);
    for (std::uint32_t n = 0; n < folder.FileCount; ++n, ++fileCursor) {
      if (fileCursor >= work.FileCount) return Verdict::Refused; // the folders claim more records than the table holds
      if (ExtractFile(work, RecordAt<ArchFileEntry>(work.FileTable, fileCursor), folderPath) == Verdict::Refused)
        return Verdict::Refused;
    }
  }
  return Verdict::GoOn;
}

bool Refuse(platform::BinaryFile& archive) {
  archive.Close();
  return false;
}

} // namespace

bool ExtractArchFile(const std::string& archivePath, const std::string& outputDir) {
  if (!platform::FileExists(archivePath)) return false;
  platform::BinaryFile archive = platform::BinaryFile::OpenForReading(archivePath);
  const auto header = ReadRecord<ArchHeader>(archive);
  platform::ByteBuffer input(InitialBufferCapacity);
  platform::ByteBuffer output(InitialBufferCapacity);
  // The name pool, the file table and the folder table follow the header in
  // this order; each is read on from the previous one with one read.
  const auto poolLength = PoolLength(header.StringPoolSize);
  if (!poolLength) return Refuse(archive);
  platform::ByteBuffer pool(0);
  const auto poolBytes = ReadInto(archive, pool, *poolLength);

  const auto fileTableLength = TableLength(header.FileCount, ArchFileEntry::Size);
  if (!fileTableLength) return Refuse(archive);
  platform::ByteBuffer fileTable(0);
  const auto fileTableBytes = ReadInto(archive, fileTable, *fileTableLength);

  const auto folderTableLength = TableLength(header.FolderCount, ArchFolderEntry::Size);
  if (!folderTableLength) return Refuse(archive);
  platform::ByteBuffer folderTable(0);
  const auto folderTableBytes = ReadInto(archive, folderTable, *folderTableLength);
  Extraction work{.Archive = archive,
                  .Pool = poolBytes,
                  .FileTable = fileTableBytes,
                  .FileCount = header.FileCount,
                  .Input = input,
                  .Output = output};
  const Verdict verdict = ExtractFolders(work, folderTableBytes, header.FolderCount, outputDir);
  // The buffers are released on the way out.
  archive.Close();
  return verdict == Verdict::GoOn && !work.DamagedChunk;
}
