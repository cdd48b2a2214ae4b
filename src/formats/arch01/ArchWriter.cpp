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
  bool DataBegun = false;    // its DataOffset is set
  std::uint64_t RunSize = 0; // of its chunks written so far
};

struct TableFolder {
  std::string Name;
  std::uint32_t NameOffset = 0;
  std::vector<TableFile> Files;
};

// The folders and their files, in the order the entries came.
std::vector<TableFolder> FoldersOf(std::span<const EntryToWrite> entries) {
  std::vector<TableFolder> folders;
  std::map<std::string, std::size_t> folderIndex;
  for (const EntryToWrite& entry : entries) {
    const std::string& name = entry.Name;
    RequireNameHeld(name, "an archive");
    const auto slash = name.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : name.substr(0, slash);
    std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
    std::replace(folder.begin(), folder.end(), '/', '\\');
    const auto [place, isNew] = folderIndex.try_emplace(folder, folders.size());
    if (isNew) folders.push_back({.Name = folder});
    folders[place->second].Files.push_back({.Entry = &entry, .Name = std::move(file)});
  }
  return folders;
}

std::uint64_t Padded(std::uint64_t size) { return (size + 3) & ~std::uint64_t{3}; }

// Writes the archive's data, entry by entry, and fills in each file's
// record. The chunks of consecutive chunked entries are packed in batches
// on the threads, and written in their order: the bytes are those of one
// thread.
class DataWriter {
public:
  DataWriter(ContainerOutput& output, std::uint64_t position, const WriteOptions& options)
      : output_(output), position_(position), options_(options),
        batchLimit_(std::max<std::size_t>(1, std::size_t{options.Threads} * 4)) {}

  void Write(TableFile& file) {
    const EntryToWrite& entry = *file.Entry;
    le::PutU32(file.Record, 0, file.NameOffset);
    if (!entry.Record && !entry.Store.value_or(options_.Store)) {
      le::PutU32(file.Record, 28, ArchFileEntry::Chunked);
      QueueChunks(file);
      return;
    }
    // Stored bytes go out as they are read, after the chunks before them.
    Flush();
    if (entry.Record) {
      // Its fields as they are, but for its name's and its data's places.
      file.Record = *entry.Record;
      le::PutU32(file.Record, 0, file.NameOffset);
    }
    BeginData(file);
    SourceBytes source(entry);
    if (!entry.Record) {
      RequireBelow2GiB(source.Size());
      le::PutU32(file.Record, 20, static_cast<std::uint32_t>(source.Size()));
      le::PutU32(file.Record, 28, ArchFileEntry::Stored);
    }
    source.CopyTo([&](std::span<const char> piece) { Put(piece); });
    PadToFour();
  }

  // Writes the chunks still queued.
  void Flush() {
    if (batch_.empty()) return;
    std::vector<std::string> contents;
    contents.reserve(batch_.size());
    for (QueuedChunk& chunk : batch_)
      contents.push_back(std::move(chunk.Content));
    const std::vector<PackedChunk> packed = PackChunks(contents, options_.Level, options_.Threads);
    for (std::size_t index = 0; index < batch_.size(); ++index) {
      TableFile& file = *batch_[index].File;
      if (!file.DataBegun) BeginData(file);
      const std::uint64_t begin = position_;
      std::array<char, ChunkHeader::Size> header{};
      le::PutU32(header, 0, static_cast<std::uint32_t>(packed[index].Bytes.size()));
      le::PutU32(header, 4, static_cast<std::uint32_t>(contents[index].size()));
      Put(header);
      Put(packed[index].Bytes);
      PadToFour();
      file.RunSize += position_ - begin;
      le::PutU32(file.Record, 12, static_cast<std::uint32_t>(file.RunSize));
    }
    batch_.clear();
  }

private:
  struct QueuedChunk {
    TableFile* File;
    std::string Content;
  };

  void BeginData(TableFile& file) {
    RequireBelow2GiB(position_);
    le::PutU32(file.Record, 4, static_cast<std::uint32_t>(position_));
    file.DataBegun = true;
  }

  // The entry's bytes in chunks of ChunkSize; an empty entry is one empty
  // chunk: a run holds one chunk at least.
  void QueueChunks(TableFile& file) {
    std::string chunk;
    bool any = false;
    const auto queue = [&] {
      batch_.push_back({.File = &file, .Content = std::move(chunk)});
      chunk.clear();
      any = true;
      if (batch_.size() >= batchLimit_) Flush();
    };
    CopySource(*file.Entry, [&](std::span<const char> piece) {
      while (!piece.empty()) {
        if (chunk.empty()) chunk.reserve(options_.ChunkSize);
        const std::size_t taken = std::min<std::size_t>(piece.size(), options_.ChunkSize - chunk.size());
        chunk.append(piece.data(), taken);
        piece = piece.subspan(taken);
        if (chunk.size() == options_.ChunkSize) queue();
      }
    });
    if (!chunk.empty() || !any) queue();
  }

  void Put(std::span<const char> bytes) {
    output_.Write(bytes);
    position_ += bytes.size();
    RequireBelow2GiB(position_);
  }

  void PadToFour() {
    static constexpr char Zeros[4]{};
    Put(std::span(Zeros, static_cast<std::size_t>(Padded(position_) - position_)));
  }

  ContainerOutput& output_;
  std::uint64_t position_;
  const WriteOptions& options_;
  std::size_t batchLimit_;
  std::vector<QueuedChunk> batch_;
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
  const std::string front(static_cast<std::size_t>(Padded(tablesEnd)), '\0'); // written over once the records are known
  output.Write(front);

  DataWriter data(output, front.size(), options);
  for (TableFolder& folder : folders)
    for (TableFile& file : folder.Files)
      data.Write(file);
  data.Flush();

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
