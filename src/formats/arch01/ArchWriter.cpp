/*
 * Writes an archive whose tables stand before the data they describe. The entries are grouped by
 * folder, the name pool is built to fix the tables' size, and zeros are written to hold their
 * place. DataWriter then writes the contents after them, and once it is flushed the header, pool
 * and records go over the zeros at offset 0.
 */
#include "formats/arch01/ArchWriter.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "failures/UnreadableContainer.h"
#include "formats/LittleEndian.h"
#include "formats/arch01/ArchDataWriter.h"
#include "formats/arch01/ArchLayout.h"

namespace dft {

namespace {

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
    // "a/b/c.txt" gives folder "a\b" and file "c.txt"; a name without a slash goes to the folder
    // with the empty name.
    std::string folder = slash == std::string::npos ? std::string() : name.substr(0, slash);
    std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
    std::replace(folder.begin(), folder.end(), '/', '\\');
    // folders.size() is the index a new folder is about to take; for a known folder the stored
    // index is kept. So "a/x", "b/y", "a/z" give a with x and z, then b with y.
    const auto [place, isNew] = folderIndex.try_emplace(folder, folders.size());
    if (isNew) folders.push_back({.Name = folder});
    // Entry points into the caller's span, so the entries must outlive the folders.
    folders[place->second].Files.push_back({.Entry = &entry, .Name = std::move(file)});
  }
  return folders;
}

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
    // Checked after each name, so that the next offset, taken from pool.size(), fits its 32 bits.
    RequireBelow2GiB(pool.size());
  }
  for (TableFolder& folder : folders) {
    for (TableFile& file : folder.Files) {
      // Offsets count from the pool's start, and file names follow all folder names: folder "a"
      // with files "x" and "z" gives 0, 2 and 4.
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
  // The same nested order as the data was written in. A folder's record gets a count but no first
  // index here, so its files' records must stand together, in folder order.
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
