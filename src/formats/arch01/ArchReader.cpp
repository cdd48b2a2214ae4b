/*
 * Loads an archive's header, string pool, file table and folder table in that order, then walks
 * the tables in memory. The file table does not say which folder a record belongs to: each folder
 * takes the next FileCount records, so one cursor runs through the whole file table. The walk
 * itself never moves the archive's position. To read content, a caller first goes to the file's
 * data, then reads it as stored bytes or through a chunk run, which shares that one position.
 */
#include "formats/arch01/ArchReader.h"

#include "formats/StoredNames.h"
#include "platform/Paths.h"
#include "platform/Reading.h"

namespace {

// The length in bytes of a table of count records, when it fits a signed
// 32-bit number.
std::optional<std::size_t> TableLength(std::uint32_t count, std::size_t recordSize) {
  // Widened before multiplying, as a 32-bit product could wrap: 67,108,864 records of 32 bytes
  // make 2,147,483,648, one more than INT32_MAX, and give none.
  const std::uint64_t length = std::uint64_t{count} * recordSize;
  if (length > static_cast<std::uint64_t>(INT32_MAX)) return std::nullopt;
  return static_cast<std::size_t>(length);
}

// Takes the name at offset of the pool into name; says what is wrong with it.
ArchProblem TakeName(std::span<const char> pool, std::uint32_t offset, std::string_view& name) {
  const auto taken = PoolName(pool, offset);
  if (!taken) return ArchProblem::NameOutsidePool;
  name = *taken;
  // The name is set even when this problem is reported; only a name outside the pool leaves it
  // untouched.
  return HasParentFolderPart(name) ? ArchProblem::ParentFolderPart : ArchProblem::None;
}

} // namespace

// A folder "a\b" and a file "c" give "a/b/c"; a folder with an empty name adds no leading slash.
std::string ArchEntryPath(const ArchEntry& entry) {
  std::string path(entry.Folder.Name);
  if (!path.empty()) path += '/';
  path += entry.Name;
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

std::string ArchFolderPlace(const ArchFolder& folder) {
  return platform::StoredNameAsPath(folder.Name) + platform::FolderSeparator;
}

dft::Placement ArchPlacement(const ArchEntry& file) {
  std::string folder = ArchFolderPlace(file.Folder);
  // Built before folder is moved from in the return.
  std::string path = folder + platform::StoredNameAsPath(file.Name);
  return {.Folder = std::move(folder), .File = std::move(path)};
}

ArchReader::ArchReader(const std::string& path) : archive_(platform::BinaryFile::OpenForReading(path)) {
  size_ = archive_.Remaining();
  header_ = platform::ReadRecord<ArchHeader>(archive_);
  // Each block is checked where it is met, so that what goes wrong first in
  // the archive's order decides: a cut pool fails before a table too long.
  if (header_.StringPoolSize < 0) {
    // Checked before the cast to size_t below, which would turn a negative size into a huge one.
    problem_ = ArchProblem::NegativePoolSize;
    return;
  }
  poolBytes_ = platform::ReadInto(archive_, pool_, static_cast<std::size_t>(header_.StringPoolSize));
  const auto fileTableLength = TableLength(header_.FileCount, ArchFileEntry::Size);
  if (!fileTableLength) {
    problem_ = ArchProblem::TableTooLong;
    return;
  }
  fileTableBytes_ = platform::ReadInto(archive_, fileTable_, *fileTableLength);
  const auto folderTableLength = TableLength(header_.FolderCount, ArchFolderEntry::Size);
  if (!folderTableLength) {
    problem_ = ArchProblem::TableTooLong;
    return;
  }
  folderTableBytes_ = platform::ReadInto(archive_, folderTable_, *folderTableLength);
}

ArchStep ArchReader::Next() {
  if (ended_ || problem_ != ArchProblem::None) return {};
  if (folderFilesLeft_ > 0) {
    ArchStep step{.What = ArchStep::Kind::File};
    step.File.Index = fileCursor_;
    step.File.Folder = folder_;
    // The folders claim more files than the table holds. With 3 records and two folders of 2, the
    // fourth file step carries index 3 and this problem, and the walk ends there. RecordAt does
    // not check its index, so this must come first.
    if (fileCursor_ >= header_.FileCount) {
      ended_ = true;
      step.File.Problem = ArchProblem::MoreFilesThanRecords;
      return step;
    }
    step.File.Record = RecordAt<ArchFileEntry>(fileTableBytes_, fileCursor_);
    step.File.Problem = TakeName(poolBytes_, step.File.Record.NameOffset, step.File.Name);
    // Moves on even when the name has a problem, so one bad name does not shift the records of
    // later files.
    ++fileCursor_;
    --folderFilesLeft_;
    return step;
  }
  while (nextFolder_ < header_.FolderCount) {
    const std::uint32_t index = nextFolder_++;
    const auto record = RecordAt<ArchFolderEntry>(folderTableBytes_, index);
    // An empty folder gives no step.
    if (record.FileCount == 0) continue;
    folder_ = ArchFolder{.Index = index, .FileCount = record.FileCount};
    folder_.Problem = TakeName(poolBytes_, record.NameOffset, folder_.Name);
    folderFilesLeft_ = record.FileCount;
    return ArchStep{.What = ArchStep::Kind::Folder, .Folder = folder_};
  }
  ended_ = true;
  return {};
}

void ArchReader::GoToData(const ArchEntry& file) { archive_.SetPosition(file.Record.DataOffset); }

ArchReader::StoredData ArchReader::ReadStored(const ArchEntry& file, platform::ByteBuffer& buffer) {
  if (file.Record.StoredSize < 0) return {.Problem = ArchProblem::NegativeSize};
  const auto size = static_cast<std::size_t>(file.Record.StoredSize);
  if (archive_.Remaining() < size) return {};
  return {.Bytes = archive_.ReadBytes(buffer, size)};
}

ArchReader::StoredEnd ArchReader::ReadStoredInPieces(const ArchEntry& file, platform::ByteBuffer& buffer,
                                                     const platform::PieceSink& take) {
  // Both failures are found before take is called, so a sink gets nothing of a file known to be
  // cut short.
  if (file.Record.StoredSize < 0) return StoredEnd::NegativeSize;
  const auto size = static_cast<std::uint64_t>(file.Record.StoredSize);
  if (archive_.Remaining() < size) return StoredEnd::CutShort;
  platform::ReadInPieces(archive_, buffer, size, take);
  return StoredEnd::Complete;
}

ArchChunkRun::ArchChunkRun(ArchReader& reader, const ArchEntry& file)
    : archive_(reader.File()), runSize_(file.Record.ChunkRunSize) {}

// Expects the position at a chunk header, so the data of the chunk before must have been read or
// skipped first.
std::optional<ChunkRunEnd> ArchChunkRun::Next(ChunkHeader& chunk) {
  // A run of size 0 is exactly one chunk; any other run ends once the bytes
  // consumed reach its size. At least one chunk is always read.
  if (started_ && (runSize_ == 0 || consumed_ >= runSize_)) return ChunkRunEnd::Complete;
  if (started_) ++chunkIndex_;
  started_ = true;
  // Noted before any check, so after a failure the index and offset are those of the chunk that
  // failed.
  chunkOffset_ = archive_.Position();
  if (archive_.Remaining() < ChunkHeader::Size) return ChunkRunEnd::CutShort;
  chunk = platform::ReadRecord<ChunkHeader>(archive_);
  if (chunk.PackedSize < 0 || chunk.UnpackedSize < 0) return ChunkRunEnd::NegativeSize;
  // Counts header and padding too: a PackedSize of 10 adds 8 + 12 = 20, so a run of size 40 ends
  // after two such chunks.
  consumed_ += static_cast<std::uint32_t>(ChunkHeader::Size) + chunk.PaddedSize();
  return std::nullopt;
}

std::optional<std::span<char>> ArchChunkRun::ReadData(const ChunkHeader& chunk, platform::ByteBuffer& buffer) {
  // Takes the padding along with the data, which leaves the position at the next chunk's header.
  return platform::ReadIntoIfPresent(archive_, buffer, chunk.PaddedSize());
}

bool ArchChunkRun::SkipData(const ChunkHeader& chunk, platform::ByteBuffer& buffer) {
  return platform::SkipIfPresent(archive_, buffer, chunk.PaddedSize());
}
