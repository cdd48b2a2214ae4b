#pragma once

#include "dft/Entry.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "formats/arch01/ArchLayout.h"
#include "platform/ByteBuffer.h"
#include "platform/Files.h"
#include "platform/Reading.h"

// The one reading of an .arch01 archive, for every caller: the extractor, and
// whatever lists, checks or prints entries. It walks the folders and the
// files they claim in table order, and hands each over as a value; a file's
// content is pulled through the reader. What is wrong with a name or a bound
// comes as a value too, so that each caller decides whether to stop there or
// go on. The reader prints nothing; failed file operations raise.

// How an archive contradicts its own layout.
enum class ArchProblem {
  None,
  NegativePoolSize,     // the header's StringPoolSize is negative
  TableTooLong,         // a table's length does not fit a signed 32-bit number
  NameOutsidePool,      // a name's offset or its zero byte lies outside the pool
  ParentFolderPart,     // a name with a ".." part would leave the output folder
  MoreFilesThanRecords, // the folders claim more file records than the table holds
  NegativeSize,         // a stored entry's or a chunk's size is negative
};

// A folder that claims at least one file record.
struct ArchFolder {
  std::uint32_t Index = 0; // in the folder table
  std::string_view Name;   // as stored; empty when it lies outside the pool
  std::uint32_t FileCount = 0;
  ArchProblem Problem = ArchProblem::None; // None, NameOutsidePool or ParentFolderPart
};

// A file record claimed by a folder.
struct ArchEntry {
  std::uint32_t Index = 0; // in the file table
  ArchFolder Folder;
  std::string_view Name; // as stored; empty when it lies outside the pool
  ArchFileEntry Record{};
  // None, NameOutsidePool or ParentFolderPart for the file's own name;
  // MoreFilesThanRecords when the folder claims a record past the table's
  // end: Record is then empty and the walk ends.
  ArchProblem Problem = ArchProblem::None;
};

// What the walk meets next: a folder, then the files it claims.
struct ArchStep {
  enum class Kind { Folder, File, End };
  Kind What = Kind::End;
  ArchFolder Folder; // for Folder
  ArchEntry File;    // for File
};

// The path an entry is known by: its folder's and its own stored names,
// with "/" between folders whatever the stored separator.
std::string ArchEntryPath(const ArchEntry& entry);

// Where extraction writes what the archive holds, below the output folder:
// a folder's chain, made at the folder's record, ending in the separator;
// and a file in its folder under its stored name, whatever that holds.
std::string ArchFolderPlace(const ArchFolder& folder);
dft::Placement ArchPlacement(const ArchEntry& file);

class ArchReader {
public:
  // Opens the archive and reads its header, name pool, file table and folder
  // table, each with one read on from the previous one. A negative pool size
  // or a table too long for the layout stops the reading there, as Problem()
  // tells, before anything is read or set aside for that block. Raises
  // EInOutError when the archive cannot be opened or ends inside them.
  explicit ArchReader(const std::string& path);

  // None, or NegativePoolSize or TableTooLong: then there is nothing to walk.
  ArchProblem Problem() const { return problem_; }
  std::uint64_t Size() const { return size_; }

  // The next folder or file, in table order; folders that claim no record
  // are passed over. After a file whose Problem is MoreFilesThanRecords, and
  // when the archive has a problem of its own, End.
  ArchStep Next();

  // Moves the read position to a file's data; a DataOffset of 2 GiB or more
  // (negative as a signed number) raises "I/O error 131", whatever the
  // file's packing method.
  void GoToData(const ArchEntry& file);

  // A stored entry's bytes, to be written to a file: read from its data with
  // one read into buffer, or when large written from the archive's own pages
  // (see platform::FileBytes). NegativeSize when StoredSize is; none when
  // the archive ends first, with nothing read or set aside.
  struct StoredData {
    ArchProblem Problem = ArchProblem::None;
    std::optional<platform::FileBytes> Bytes;
  };
  StoredData ReadStored(const ArchEntry& file, platform::ByteBuffer& buffer);

  // The same bytes handed to take in pieces through buffer, so that no
  // buffer holds the whole entry: for callers that pass the bytes on rather
  // than keep them. Nothing is handed over for a negative StoredSize, nor
  // when the archive ends first.
  enum class StoredEnd { Complete, NegativeSize, CutShort };
  StoredEnd ReadStoredInPieces(const ArchEntry& file, platform::ByteBuffer& buffer, const platform::PieceSink& take);

  platform::BinaryFile& File() { return archive_; }
  const platform::BinaryFile& File() const { return archive_; }
  void Close() { archive_.Close(); }

private:
  platform::BinaryFile archive_;
  std::uint64_t size_ = 0;
  ArchHeader header_{};
  ArchProblem problem_ = ArchProblem::None;
  platform::ByteBuffer pool_{0};
  platform::ByteBuffer fileTable_{0};
  platform::ByteBuffer folderTable_{0};
  std::span<const char> poolBytes_, fileTableBytes_, folderTableBytes_;

  // Where the walk stands.
  std::uint32_t nextFolder_ = 0;
  std::uint32_t fileCursor_ = 0;
  ArchFolder folder_;
  std::uint32_t folderFilesLeft_ = 0;
  bool ended_ = false;
};

// The chunks of one chunked entry, read in run order from the entry's data:
// each chunk's header, then its padded data, read or skipped. The run ends
// after its first chunk when ChunkRunSize is 0, otherwise after the first
// chunk that brings the bytes consumed to ChunkRunSize.
// How a chunk run ended.
enum class ChunkRunEnd {
  Complete,
  NegativeSize, // a chunk's header holds a negative size; its data was not read
  CutShort,     // the archive ends inside a chunk's header or data
};

class ArchChunkRun {
public:
  // For a file whose data the reader was moved to (ArchReader::GoToData).
  ArchChunkRun(ArchReader& reader, const ArchEntry& file);

  // Reads the next chunk's header into chunk: none when there is one, whose
  // data is to be read or skipped next; else how the run ends there (the
  // end of a complete run, a header cut short or holding a negative size).
  std::optional<ChunkRunEnd> Next(ChunkHeader& chunk);

  // The chunk's padded data, read with one read into buffer; none when the
  // archive ends first, with nothing read or set aside.
  std::optional<std::span<char>> ReadData(const ChunkHeader& chunk, platform::ByteBuffer& buffer);
  // Passes over the chunk's padded data; false when the archive ends first.
  bool SkipData(const ChunkHeader& chunk, platform::ByteBuffer& buffer);

  // The chunk's place in the run, from 0, and its header's position in the
  // archive.
  std::uint32_t ChunkIndex() const { return chunkIndex_; }
  std::int64_t ChunkOffset() const { return chunkOffset_; }

private:
  platform::BinaryFile& archive_;
  std::uint32_t runSize_;
  std::uint32_t consumed_ = 0;
  std::uint32_t chunkIndex_ = 0;
  std::int64_t chunkOffset_ = 0;
  bool started_ = false;
};
