/*
 * Lays out a fresh bundle front to back: header, name table, then each entry's header and data.
 * The table is built whole first, because its size goes into the header written before it. The
 * running position counts the bytes put out, so that the size limit is tested as the bundle grows.
 */
#include "formats/bundle/BundleWriter.h"

#include <algorithm>

#include "failures/UnreadableContainer.h"
#include "formats/FilesReadAhead.h"
#include "formats/LittleEndian.h"
#include "formats/bundle/BundleLayout.h"

namespace dft {

namespace {

// The name table: each entry's fresh slot, in order.
std::string NameTable(std::span<const EntryToWrite> entries) {
  std::string table;
  for (const EntryToWrite& entry : entries) {
    table += FreshNameSlot(entry.Name);
    RequireBelow2GiB(table.size());
  }
  return table;
}

} // namespace

std::string FreshNameSlot(const std::string& name) {
  // Tested before the replacement, after which a "\" inside a part would look like a separator.
  RequireNameHeld(name, "a bundle");
  std::string slot = name;
  std::replace(slot.begin(), slot.end(), '/', '\\');
  // Adds one to four zero bytes, so the end of the name is marked at any length: 5 bytes get
  // three, 7 get one.
  slot.append(4 - slot.size() % 4, '\0');
  return slot;
}

void WriteBundle(ContainerOutput& output, std::span<const EntryToWrite> entries, const WriteOptions& options) {
  const std::string names = NameTable(entries);
  std::array<char, BundleHeader::Size> header{};
  le::PutU32(header, 0, BundleHeader::ExpectedMagic);
  le::PutU32(header, 8, static_cast<std::uint32_t>(names.size()));
  le::PutU32(header, 20, static_cast<std::uint32_t>(entries.size()));
  output.Write(header);
  output.Write(names);
  std::uint64_t position = header.size() + names.size();
  // Counts and tests the bytes before writing them, so that a piece crossing the limit is not
  // written.
  const auto put = [&](std::span<const char> bytes, const EntryToWrite& entry) {
    position += bytes.size();
    RequireBelow2GiB(position, &entry);
    output.Write(bytes);
  };
  const auto putHeader = [&](std::uint64_t size, const EntryToWrite& entry) {
    // Tested while still 64 bits wide, before the cast below narrows it.
    RequireBelow2GiB(size, &entry);
    std::array<char, BundleEntryHeader::Size> entryHeader{};
    le::PutU32(entryHeader, 4, static_cast<std::uint32_t>(size));
    put(entryHeader, entry);
  };
  FilesReadAhead ahead(entries, options.Threads);
  for (std::size_t index = 0; index < entries.size(); ++index) {
    const EntryToWrite& entry = entries[index];
    if (const std::optional<std::string> bytes = ahead.Take(index)) {
      putHeader(bytes->size(), entry);
      put(*bytes, entry);
      continue;
    }
    SourceBytes source(entry);
    // A raw copy's stretch holds its header.
    if (entry.Source != EntryToWrite::From::Stretch) putHeader(source.Size(), entry);
    source.CopyTo([&](std::span<const char> bytes) { put(bytes, entry); });
  }
}

} // namespace dft
