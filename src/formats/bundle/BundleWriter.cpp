#include "formats/bundle/BundleWriter.h"

#include <algorithm>

#include "failures/UnreadableContainer.h"
#include "formats/LittleEndian.h"
#include "formats/bundle/BundleLayout.h"

namespace dft {

namespace {

// The name table: each name as stored ("\" between folders), its zero byte
// and filler up to the next multiple of 4, so that a name of 4 bytes takes 8.
std::string NameTable(std::span<const EntryToWrite> entries) {
  std::string table;
  for (const EntryToWrite& entry : entries) {
    RequireNameHeld(entry.Name, "a bundle");
    std::string name = entry.Name;
    std::replace(name.begin(), name.end(), '/', '\\');
    table += name;
    table.append(4 - name.size() % 4, '\0');
    RequireBelow2GiB(table.size());
  }
  return table;
}

} // namespace

void WriteBundle(ContainerOutput& output, std::span<const EntryToWrite> entries) {
  const std::string names = NameTable(entries);
  std::array<char, BundleHeader::Size> header{};
  le::PutU32(header, 0, BundleHeader::ExpectedMagic);
  le::PutU32(header, 8, static_cast<std::uint32_t>(names.size()));
  le::PutU32(header, 20, static_cast<std::uint32_t>(entries.size()));
  output.Write(header);
  output.Write(names);
  std::uint64_t position = header.size() + names.size();
  const auto put = [&](std::span<const char> bytes) {
    position += bytes.size();
    RequireBelow2GiB(position);
    output.Write(bytes);
  };
  for (const EntryToWrite& entry : entries) {
    SourceBytes source(entry);
    // A raw copy's stretch holds its header.
    if (entry.Source != EntryToWrite::From::Stretch) {
      RequireBelow2GiB(source.Size());
      std::array<char, BundleEntryHeader::Size> entryHeader{};
      le::PutU32(entryHeader, 4, static_cast<std::uint32_t>(source.Size()));
      put(entryHeader);
    }
    source.CopyTo(put);
  }
}

} // namespace dft
