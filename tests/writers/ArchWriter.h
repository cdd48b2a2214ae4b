#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// Makes .arch01 archives for tests, block by block in file order: the header,
// the string pool, the file table, the folder table, a gap, then the entry
// data of every file record in table order. Every field can be overridden, so
// that hostile archives are as easy to make as good ones.

// Bytes that deflate hardly shrinks, the same for the same size.
std::string NoisyBytes(std::size_t size);

// "0123456789" a hundred times: 1000 bytes that deflate shrinks to a few
// dozen.
std::string RepeatedDigits();

// Bytes that deflate shrinks close to its highest ratio, yet no two stretches
// alike: runs of 1 MiB of one value, each after a few noisy bytes.
std::string LongRuns(std::size_t size);

// zlib streams made by zlib's own deflate.
std::string ZlibStream(const std::string& content, int level = -1, int strategy = 0);
// A stream of first and second with a full flush between them; FlushEnd is
// where the bytes of first end, byte-aligned, and the block of second begins.
struct FlushedStream {
  std::string Stream;
  std::size_t FlushEnd;
};
FlushedStream ZlibStreamFlushedAfter(const std::string& first, const std::string& second);
// A part of a stream made by ZlibStreamOfParts: its content, the level and
// strategy that deflate takes it with, and the flush that ends it (zlib's
// Z_NO_FLUSH, Z_PARTIAL_FLUSH, Z_SYNC_FLUSH, Z_FULL_FLUSH or Z_BLOCK; the
// last part ends the stream whatever it says).
struct DeflatedPart {
  std::string Content;
  int Level = -1;
  int Strategy = 0;
  int Flush = 0;
};
// A stream of parts: deflate changes level and strategy between them, so
// that one stream may hold stored, fixed and dynamic blocks.
std::string ZlibStreamOfParts(const std::vector<DeflatedPart>& parts);
// A stream made with a preset dictionary (its header asks for the dictionary).
std::string ZlibStreamWithDictionary(const std::string& content, const std::string& dictionary);

// One chunk of a chunked entry: the two sizes of its header and its data. The
// padding up to a multiple of 4 is added when the run is laid out.
struct ArchChunk {
  std::int32_t PackedSize;
  std::int32_t UnpackedSize;
  std::string Data;
};
ArchChunk RawChunk(const std::string& content);
// A compressed chunk of content: PackedSize is the stream's size, UnpackedSize
// the content's.
ArchChunk CompressedChunk(const std::string& content, int level = -1, int strategy = 0);
// A compressed chunk of data as given, a zlib stream or not, that declares
// unpackedSize.
ArchChunk DeclaredChunk(const std::string& data, std::int32_t unpackedSize);
// The run: each chunk's header, its data and 0 to 3 padding bytes.
std::string ChunkRun(const std::vector<ArchChunk>& chunks, char padding = 'p');

struct ArchFileRecord {
  std::string Name;
  std::uint32_t PackMethod = 0;
  std::string Data;                          // laid out in the entry data: stored bytes or a chunk run
  std::optional<std::uint32_t> NameOffset;   // default: where Name lies in the pool
  std::optional<std::int32_t> DataOffset;    // default: where Data lies
  std::optional<std::uint32_t> ChunkRunSize; // default: Data's size for PackMethod 9, else the filler
  std::optional<std::int32_t> StoredSize;    // default: Data's size for PackMethod 0, else the filler
};

struct ArchFolderRecord {
  std::string Name;
  std::vector<ArchFileRecord> Files;       // the file records that this folder claims
  std::optional<std::uint32_t> FileCount;  // default: the number of Files
  std::optional<std::uint32_t> NameOffset; // default: where Name lies in the pool
};

struct ArchContents {
  std::vector<ArchFolderRecord> Folders;
  std::vector<ArchFileRecord> Unclaimed;      // file records after the claimed ones
  std::uint32_t Filler = 0;                   // written into every field that is not examined
  std::optional<std::int32_t> StringPoolSize; // default: the pool's size
  std::optional<std::uint32_t> FolderCount;   // default: the number of Folders
  std::optional<std::uint32_t> FileCount;     // default: claimed and unclaimed records
  std::optional<std::string> Pool;            // default: each folder's name, then each file's, with its zero byte
  std::string Gap;                            // between the folder table and the entry data
};

// A file record of data stored as it is (packing method 0).
ArchFileRecord StoredFile(const std::string& name, const std::string& data);
// A file record of a run of chunks (packing method 9), whose ChunkRunSize is
// the run's size unless given.
ArchFileRecord ChunkedFile(const std::string& name, const std::vector<ArchChunk>& chunks,
                           std::optional<std::uint32_t> chunkRunSize = {});
// An archive of one folder that claims the files.
ArchContents OneFolder(const std::string& folder, std::vector<ArchFileRecord> files);

std::string MakeArch(const ArchContents& contents);

// An archive of the contents (default pool and offsets) whose entries' data
// lie in the order dataOrder gives (indices in table order), each followed
// by its bytes of after, and trailer behind them all: as an archive may
// hold its data, in any order with gaps.
std::string MakeArchLaidOut(ArchContents contents, const std::vector<std::size_t>& dataOrder,
                            const std::vector<std::string>& after, const std::string& trailer);

} // namespace testing_support
