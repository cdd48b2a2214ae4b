#include "formats/arch01/ArchLikeWriter.h"

#include <algorithm>
#include <array>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "failures/UnreadableContainer.h"
#include "formats/LittleEndian.h"
#include "formats/arch01/ArchDataWriter.h"
#include "formats/arch01/ArchLayout.h"
#include "platform/Files.h"

namespace dft {

namespace {

// Field offsets of the records, as the fresh writer sets them.
constexpr std::size_t PoolSizeField = 8, FolderCountField = 12, FileCountField = 16;
constexpr std::size_t DataOffsetField = 4, FolderFileCountField = 12;

[[noreturn]] void Refuse(const std::string& path, const std::string& why) {
  throw EUnreadableContainer("not-a-template", path + ": cannot be repacked like this archive: " + why);
}

// The template's header and tables as stored.
struct TemplateTables {
  std::array<char, ArchHeader::Size> Header{};
  std::string Pool, Files, Folders;
  std::uint64_t End = 0;  // of the tables, where the data may begin
  std::uint64_t Size = 0; // of the whole template
};

std::string ReadBlock(platform::BinaryFile& file, std::uint64_t size) {
  file.RequireRemaining(size);
  std::string block(static_cast<std::size_t>(size), '\0');
  file.Read(block);
  return block;
}

TemplateTables ReadTables(const std::string& path) {
  TemplateTables tables;
  NamingTheFile(path, [&] {
    platform::BinaryFile file = platform::BinaryFile::OpenForReading(path);
    tables.Size = file.CurrentSize();
    file.Read(tables.Header);
    const ArchHeader header = ArchHeader::Decode(tables.Header);
    if (header.StringPoolSize < 0) Refuse(path, "its string pool's size is negative");
    tables.Pool = ReadBlock(file, static_cast<std::uint64_t>(header.StringPoolSize));
    tables.Files = ReadBlock(file, std::uint64_t{header.FileCount} * ArchFileEntry::Size);
    tables.Folders = ReadBlock(file, std::uint64_t{header.FolderCount} * ArchFolderEntry::Size);
    tables.End = ArchHeader::Size + tables.Pool.size() + tables.Files.size() + tables.Folders.size();
  });
  return tables;
}

// A record of the new file table: a template entry's, copied or packed
// anew, or an added file's.
struct LikeFile {
  std::optional<std::size_t> TemplateIndex;
  TableFile Table;
};

struct LikeFolder {
  std::array<char, ArchFolderEntry::Size> Record{};
  std::optional<std::string> Path; // its name as entry paths give it; none outside the pool
  std::vector<LikeFile> Files;
};

std::optional<std::string> PathInPool(const std::string& pool, std::uint32_t offset) {
  const auto name = PoolName(pool, offset);
  if (!name) return std::nullopt;
  std::string path(*name);
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

std::array<char, ArchFileEntry::Size> RecordAtIndex(const std::string& files, std::size_t index) {
  std::array<char, ArchFileEntry::Size> record{};
  std::copy_n(files.data() + index * ArchFileEntry::Size, record.size(), record.data());
  return record;
}

// A stretch of the template's data, [Begin, End).
struct Stretch {
  std::uint64_t Begin = 0, End = 0;
};

// The stretch an entry takes in the template's data, when it is known and
// lies behind the tables.
std::optional<Stretch> DataStretch(const Entry& entry, const TemplateTables& tables) {
  if (!entry.SpanSize || entry.Offset < tables.End || entry.Offset + *entry.SpanSize > tables.Size) return std::nullopt;
  return Stretch{entry.Offset, entry.Offset + *entry.SpanSize};
}

// The parts of dead that no live stretch covers, in order, merged.
std::vector<Stretch> CutsOf(std::vector<Stretch> dead, const std::vector<Stretch>& live) {
  std::vector<std::uint64_t> bounds;
  for (const Stretch& stretch : dead) {
    bounds.push_back(stretch.Begin);
    bounds.push_back(stretch.End);
  }
  for (const Stretch& stretch : live) {
    bounds.push_back(stretch.Begin);
    bounds.push_back(stretch.End);
  }
  std::sort(bounds.begin(), bounds.end());
  const auto within = [](const std::vector<Stretch>& stretches, std::uint64_t begin, std::uint64_t end) {
    return std::any_of(stretches.begin(), stretches.end(),
                       [&](const Stretch& stretch) { return stretch.Begin <= begin && end <= stretch.End; });
  };
  std::vector<Stretch> cuts;
  for (std::size_t index = 0; index + 1 < bounds.size(); ++index) {
    const std::uint64_t begin = bounds[index], end = bounds[index + 1];
    if (begin == end || !within(dead, begin, end) || within(live, begin, end)) continue;
    if (!cuts.empty() && cuts.back().End == begin) {
      cuts.back().End = end;
    } else {
      cuts.push_back({begin, end});
    }
  }
  return cuts;
}

// The chunk size a chunked entry is packed anew in: its first chunk's, or
// the options' where that is larger and the entry held one chunk.
std::uint32_t TemplateChunkSize(const std::string& path, const Entry& entry, std::uint32_t chunkSize) {
  std::array<char, ChunkHeader::Size> header{};
  NamingTheFile(path, [&] {
    platform::BinaryFile file = platform::BinaryFile::OpenForReading(path);
    if (file.CurrentSize() < entry.Offset + header.size() || entry.Offset > INT32_MAX) return;
    file.SetPosition(static_cast<std::int32_t>(entry.Offset));
    file.Read(header);
  });
  const std::int32_t first = ChunkHeader::Decode(header).UnpackedSize;
  if (first <= 0) return chunkSize;
  if (entry.Chunks.value_or(1) >= 2) return static_cast<std::uint32_t>(first);
  return std::max(static_cast<std::uint32_t>(first), chunkSize);
}

class LikeArchive {
public:
  LikeArchive(const RepackInput& input, const WriteOptions& options)
      : input_(input), options_(options), tables_(ReadTables(input.TemplatePath)) {}

  void Write(ContainerOutput& output) {
    ClaimRecords();
    AddFiles();
    const std::uint64_t end = ArchHeader::Size + pool_.size() + FileCount() * ArchFileEntry::Size +
                              (folders_.size() + newFolders_.size()) * ArchFolderEntry::Size;
    RequireBelow2GiB(end);
    output.Write(std::string(static_cast<std::size_t>(end), '\0')); // written over once the records are known
    DataWriter data(output, end, options_);
    WriteData(data);
    output.Rewrite(0, Tables());
  }

private:
  std::uint64_t FileCount() const {
    std::uint64_t count = unclaimed_.size() / ArchFileEntry::Size;
    for (const auto* folders : {&folders_, &newFolders_})
      for (const LikeFolder& folder : *folders)
        count += folder.Files.size();
    return count;
  }

  TemplateEntryFate::Fate FateOf(std::size_t index) const {
    return index < input_.Fates.size() ? input_.Fates[index].What : TemplateEntryFate::Fate::Copy;
  }

  // The template's folders and the records each claims, as the walk met
  // them, less those dropped.
  void ClaimRecords() {
    const std::uint64_t records = tables_.Files.size() / ArchFileEntry::Size;
    std::uint64_t cursor = 0;
    for (std::size_t offset = 0; offset < tables_.Folders.size(); offset += ArchFolderEntry::Size) {
      LikeFolder folder;
      std::copy_n(tables_.Folders.data() + offset, folder.Record.size(), folder.Record.data());
      const ArchFolderEntry record = ArchFolderEntry::Decode(folder.Record);
      folder.Path = PathInPool(tables_.Pool, record.NameOffset);
      if (cursor + record.FileCount > records)
        Refuse(input_.TemplatePath, "its folders claim more file records than its table holds");
      for (std::uint64_t index = cursor; index < cursor + record.FileCount; ++index) {
        const auto at = static_cast<std::size_t>(index);
        if (FateOf(at) == TemplateEntryFate::Fate::Drop) continue;
        LikeFile file{.TemplateIndex = at, .Table = {.Record = RecordAtIndex(tables_.Files, at)}};
        file.Table.NameOffset = le::U32(file.Table.Record, 0);
        if (FateOf(at) == TemplateEntryFate::Fate::Repack) {
          replacements_.push_back(Replacement(at));
          file.Table.Entry = &replacements_.back();
        }
        folder.Files.push_back(file);
      }
      cursor += record.FileCount;
      folders_.push_back(std::move(folder));
    }
    unclaimed_ = tables_.Files.substr(static_cast<std::size_t>(cursor * ArchFileEntry::Size));
  }

  // A changed entry's file, packed the template entry's way.
  EntryToWrite Replacement(std::size_t index) {
    const Entry& entry = input_.Entries[index];
    EntryToWrite replacement = input_.Fates[index].Replacement;
    replacement.Store = entry.Kind == EntryKind::Stored;
    if (entry.Kind == EntryKind::Chunked)
      replacement.ChunkSize = TemplateChunkSize(input_.TemplatePath, entry, options_.ChunkSize);
    return replacement;
  }

  std::uint32_t AddName(const std::string& name) {
    const auto offset = static_cast<std::uint32_t>(pool_.size());
    pool_ += name;
    pool_ += '\0';
    RequireBelow2GiB(pool_.size());
    return offset;
  }

  // Each added file after the files of the last folder of its path, or in
  // a new folder after the template's.
  void AddFiles() {
    pool_ = tables_.Pool;
    if (!input_.Added.empty() && NamesOutsidePool())
      Refuse(input_.TemplatePath, "its records name places outside its string pool, where added names would go");
    for (const EntryToWrite& added : input_.Added) {
      RequireNameHeld(added.Name, "an archive");
      const auto slash = added.Name.rfind('/');
      const std::string folderPath = slash == std::string::npos ? std::string() : added.Name.substr(0, slash);
      const std::string file = slash == std::string::npos ? added.Name : added.Name.substr(slash + 1);
      LikeFolder* folder = nullptr;
      for (auto* folders : {&folders_, &newFolders_})
        for (LikeFolder& candidate : *folders)
          if (candidate.Path == folderPath) folder = &candidate;
      if (!folder) {
        std::string stored = folderPath;
        std::replace(stored.begin(), stored.end(), '/', '\\');
        LikeFolder& made = newFolders_.emplace_back();
        made.Path = folderPath;
        le::PutU32(made.Record, 0, AddName(stored));
        folder = &made;
      }
      folder->Files.push_back({.Table = {.Entry = &added, .NameOffset = AddName(file)}});
    }
    // Filler keeps the data on the template's alignment: the records are
    // multiples of 4 long.
    while (pool_.size() % 4 != tables_.Pool.size() % 4)
      pool_ += '\0';
  }

  // Whether a record kept names no whole name of the pool: names added
  // behind the pool would become its name.
  bool NamesOutsidePool() const {
    const auto outside = [&](std::span<const char> record) { return !PoolName(tables_.Pool, le::U32(record, 0)); };
    for (const LikeFolder& folder : folders_) {
      if (outside(folder.Record)) return true;
      for (const LikeFile& file : folder.Files)
        if (outside(file.Table.Record)) return true;
    }
    for (std::size_t offset = 0; offset < unclaimed_.size(); offset += ArchFileEntry::Size)
      if (outside(std::span(unclaimed_).subspan(offset, ArchFileEntry::Size))) return true;
    return false;
  }

  std::vector<LikeFile*> FilesInOrder() {
    std::vector<LikeFile*> files;
    for (auto* folders : {&folders_, &newFolders_})
      for (LikeFolder& folder : *folders)
        for (LikeFile& file : folder.Files)
          files.push_back(&file);
    return files;
  }

  // The template's data, less the stretches left and with the changed
  // entries packed in their places, then what goes after it.
  void WriteData(DataWriter& data) {
    std::vector<Stretch> live, dead;
    for (std::size_t index = 0; index < input_.Entries.size(); ++index) {
      if (const auto stretch = DataStretch(input_.Entries[index], tables_))
        (FateOf(index) == TemplateEntryFate::Fate::Copy ? live : dead).push_back(*stretch);
    }
    const std::vector<Stretch> cuts = CutsOf(dead, live);
    // Changed entries packed where their data was, in the data's order.
    std::vector<std::pair<std::uint64_t, LikeFile*>> inPlace;
    std::vector<LikeFile*> after;
    for (LikeFile* file : FilesInOrder()) {
      if (!file->Table.Entry) continue;
      const auto stretch = file->TemplateIndex ? DataStretch(input_.Entries[*file->TemplateIndex], tables_) : std::nullopt;
      const bool free = stretch && std::none_of(live.begin(), live.end(), [&](const Stretch& other) {
                          return other.Begin < stretch->Begin && stretch->Begin < other.End;
                        });
      if (free) {
        inPlace.emplace_back(stretch->Begin, file);
      } else {
        after.push_back(file);
      }
    }
    std::stable_sort(inPlace.begin(), inPlace.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    std::uint64_t cursor = tables_.End;
    auto cut = cuts.begin();
    auto insertion = inPlace.begin();
    dataStart_ = data.Position();
    const auto copyUpTo = [&](std::uint64_t end) {
      if (end <= cursor) return;
      data.Flush();
      anchors_.push_back({cursor, data.Position(), end - cursor});
      data.WriteAsIs(
          {.Source = EntryToWrite::From::Stretch, .Path = input_.TemplatePath, .Offset = cursor, .Size = end - cursor});
      cursor = end;
    };
    while (insertion != inPlace.end() || cut != cuts.end()) {
      const bool insertNext = insertion != inPlace.end() && (cut == cuts.end() || insertion->first <= cut->Begin);
      if (insertNext) {
        copyUpTo(insertion->first);
        data.Write((insertion++)->second->Table);
      } else {
        copyUpTo(cut->Begin);
        cursor = std::max(cursor, cut->End);
        ++cut;
      }
    }
    copyUpTo(tables_.Size);
    if (!after.empty()) data.PadToFour();
    for (LikeFile* file : after)
      data.Write(file->Table);
    data.Flush();
  }

  // Where a position of the template's data went: within a stretch copied,
  // its place in the copy; within one left out, where it was left out.
  std::uint64_t Moved(std::uint64_t position) const {
    if (position < tables_.End || position > tables_.Size) return position;
    const auto anchor = std::upper_bound(anchors_.begin(), anchors_.end(), position,
                                         [](std::uint64_t at, const Anchor& mark) { return at < mark.Old; });
    if (anchor == anchors_.begin()) return dataStart_;
    const Anchor& copied = *std::prev(anchor);
    return copied.New + std::min(position - copied.Old, copied.Length);
  }

  std::string Tables() {
    std::string tables(tables_.Header.data(), tables_.Header.size());
    le::PutU32(std::span(tables), PoolSizeField, static_cast<std::uint32_t>(pool_.size()));
    le::PutU32(std::span(tables), FolderCountField, static_cast<std::uint32_t>(folders_.size() + newFolders_.size()));
    le::PutU32(std::span(tables), FileCountField, static_cast<std::uint32_t>(FileCount()));
    tables += pool_;
    for (LikeFile* file : FilesInOrder()) {
      if (!file->Table.Entry) {
        // Copied: only its data's place changes.
        const std::int32_t offset = le::I32(file->Table.Record, DataOffsetField);
        if (offset >= 0)
          le::PutU32(file->Table.Record, DataOffsetField, static_cast<std::uint32_t>(Moved(static_cast<std::uint64_t>(offset))));
      }
      tables.append(file->Table.Record.data(), file->Table.Record.size());
    }
    tables += unclaimed_;
    for (auto* folders : {&folders_, &newFolders_}) {
      for (LikeFolder& folder : *folders) {
        le::PutU32(folder.Record, FolderFileCountField, static_cast<std::uint32_t>(folder.Files.size()));
        tables.append(folder.Record.data(), folder.Record.size());
      }
    }
    return tables;
  }

  // A stretch of the template's data copied: from Old in the template, to
  // New in the container, Length bytes.
  struct Anchor {
    std::uint64_t Old, New, Length;
  };

  const RepackInput& input_;
  const WriteOptions& options_;
  TemplateTables tables_;
  std::string pool_;
  std::vector<LikeFolder> folders_, newFolders_;
  std::string unclaimed_; // records after those the folders claim, as they are
  std::deque<EntryToWrite> replacements_;
  std::vector<Anchor> anchors_;
  std::uint64_t dataStart_ = 0; // where the container's data begins
};

} // namespace

void WriteArchLike(ContainerOutput& output, const RepackInput& input, const WriteOptions& options) {
  LikeArchive(input, options).Write(output);
}

} // namespace dft
