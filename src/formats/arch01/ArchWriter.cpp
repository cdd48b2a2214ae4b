#include "formats/arch01/ArchWriter.h"

#include <algorithm>
#include <map>
#include <vector>

#include "failures/UnreadableContainer.h"
#include "formats/LittleEndian.h"
#include "formats/arch01/ArchLayout.h"
#include "formats/arch01/ChunkPacking.h"

namespace dft {

namespace {

// A file's place in the tables: its folder's name and its own, as stored
// ("\" between folders).
struct TableFile {
  const EntryToWrite* Entry;
  std::string Name;
  std::uint32_t NameOffset = 0;
  std::array<char, ArchFileEntry::Size> Record{};
};

struct TableFolder {
  std::string Name;
  std::uint32_t NameOffset = 0;
  std::vector<TableFile> Files;
};

[[noreturn]] void RefuseName(const std::string& name, std::string_view why) {
  throw EUnreadableContainer("usage", name + ": an archive cannot hold this name: " + std::string(why));
}

// The folders and their files, in the order the entries came.
std::vector<TableFolder> FoldersOf(std::span<const EntryToWrite> entries) {
  std::vector<TableFolder> folders;
  std::map<std::string, std::size_t> folderIndex;
  for (const EntryToWrite& entry : entries) {
    const std::string& name = entry.Name;
    if (name.find('\0') != std::string::npos) RefuseName(name, "it holds a zero byte");
    if (name.find('\\') != std::string::npos) RefuseName(name, "it holds a \\, which the archive reads as a separator");
    const auto slash = name.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : name.substr(0, slash);
    std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
    if (file.empty()) RefuseName(name, "its file name is empty");
    std::replace(folder.begin(), folder.end(), '/', '\\');
    const auto [place, isNew] = folderIndex.try_emplace(folder, folders.size());
    if (isNew) folders.push_back({.Name = folder});
    folders[place->second].Files.push_back({.Entry = &entry, .Name = std::move(file)});
  }
  return folders;
}

std::uint64_t Padded(std::uint64_t size) { return (size + 3) & ~std::uint64_t{3}; }

// Writes the archive's data, entry by entry, and fills in each file's
// record.
class DataWriter {
public:
  DataWriter(ContainerOutput& output, std::uint64_t position, const WriteOptions& options)
      : output_(output), position_(position), options_(options) {}

  void Write(TableFile& file) {
    const EntryToWrite& entry = *file.Entry;
    RequireBelow2GiB(position_);
    const auto dataOffset = static_cast<std::uint32_t>(position_);
    if (entry.Record) {
      file.Record = *entry.Record;
      CopySource(entry, [&](std::span<const char> piece) { Put(piece); });
    } else if (options_.Store) {
      const std::uint64_t size = SourceSize(entry);
      RequireBelow2GiB(size);
      CopySource(entry, [&](std::span<const char> piece) { Put(piece); });
      le::PutU32(file.Record, 20, static_cast<std::uint32_t>(size));
      le::PutU32(file.Record, 28, ArchFileEntry::Stored);
    } else {
      le::PutU32(file.Record, 12, WriteChunks(entry));
      le::PutU32(file.Record, 28, ArchFileEntry::Chunked);
    }
    le::PutU32(file.Record, 0, file.NameOffset);
    le::PutU32(file.Record, 4, dataOffset);
    PadToFour();
  }

private:
  void Put(std::span<const char> bytes) {
    output_.Write(bytes);
    position_ += bytes.size();
    RequireBelow2GiB(position_);
  }

  void PadToFour() {
    static constexpr char Zeros[4]{};
    Put(std::span(Zeros, Padded(position_) - position_));
  }

  // The entry's bytes as a chunk run; returns the run's size. An empty
  // entry is one empty raw chunk: a run holds one chunk at least.
  std::uint32_t WriteChunks(const EntryToWrite& entry) {
    const std::uint64_t begin = position_;
    std::string chunk;
    chunk.reserve(options_.ChunkSize);
    bool any = false;
    CopySource(entry, [&](std::span<const char> piece) {
      while (!piece.empty()) {
        const std::size_t taken = std::min(piece.size(), options_.ChunkSize - chunk.size());
        chunk.append(piece.data(), taken);
        piece = piece.subspan(taken);
        if (chunk.size() == options_.ChunkSize) {
          WriteChunk(chunk);
          any = true;
          chunk.clear();
        }
      }
    });
    if (!chunk.empty() || !any) WriteChunk(chunk);
    return static_cast<std::uint32_t>(position_ - begin);
  }

  void WriteChunk(std::span<const char> content) {
    const PackedChunk packed = PackChunk(content, options_.Level);
    std::array<char, ChunkHeader::Size> header{};
    le::PutU32(header, 0, static_cast<std::uint32_t>(packed.Bytes.size()));
    le::PutU32(header, 4, static_cast<std::uint32_t>(content.size()));
    Put(header);
    Put(packed.Bytes);
    PadToFour();
  }

  ContainerOutput& output_;
  std::uint64_t position_;
  const WriteOptions& options_;
};

} // namespace

void WriteArch(ContainerOutput& output, std::span<const EntryToWrite> entries, const WriteOptions& options) {
  if (options.ChunkSize == 0 || options.ChunkSize > INT32_MAX)
    throw EUnreadableContainer("usage", "a chunk size from 1 byte to 2 GiB less one");
  std::vector<TableFolder> folders = FoldersOf(entries);
  std::string pool;
  std::uint64_t fileCount = 0;
  for (TableFolder& folder : folders) {
    folder.NameOffset = static_cast<std::uint32_t>(pool.size());
    pool += folder.Name;
    pool += '\0';
    RequireBelow2GiB(pool.size());
  }
  for (TableFolder& folder : folders) {
    for (TableFile& file : folder.Files) {
      file.NameOffset = static_cast<std::uint32_t>(pool.size());
      pool += file.Name;
      pool += '\0';
      RequireBelow2GiB(pool.size());
      ++fileCount;
    }
  }
  const std::uint64_t tablesEnd =
      ArchHeader::Size + pool.size() + fileCount * ArchFileEntry::Size + folders.size() * ArchFolderEntry::Size;
  RequireBelow2GiB(tablesEnd);
  const std::string front(Padded(tablesEnd), '\0'); // written over once the records are known
  output.Write(front);

  DataWriter data(output, front.size(), options);
  for (TableFolder& folder : folders)
    for (TableFile& file : folder.Files)
      data.Write(file);

  std::string tables(ArchHeader::Size, '\0');
  le::PutU32(std::span(tables), 8, static_cast<std::uint32_t>(pool.size()));
  le::PutU32(std::span(tables), 12, static_cast<std::uint32_t>(folders.size()));
  le::PutU32(std::span(tables), 16, static_cast<std::uint32_t>(fileCount));
  tables += pool;
  for (const TableFolder& folder : folders)
    for (const TableFile& file : folder.Files)
      tables.append(file.Record.data(), file.Record.size());
  for (const TableFolder& folder : folders) {
    std::array<char, ArchFolderEntry::Size> record{};
    le::PutU32(record, 0, folder.NameOffset);
    le::PutU32(record, 12, static_cast<std::uint32_t>(folder.Files.size()));
    tables.append(record.data(), record.size());
  }
  output.Rewrite(0, tables);
}

} // namespace dft
