#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "dft/Entry.h"
#include "formats/bundle/BundleLayout.h"
#include "platform/ByteBuffer.h"
#include "platform/Files.h"
#include "platform/Reading.h"

namespace dft {

// A bundle read again as the template of a bundle written like it: its
// header and name table held, the slot of the table that names each entry
// its walk listed, and the rest of its bytes handed over front to back.
// What it holds is checked against that listing, so that a template written
// over since is refused rather than mixed with the listing's sizes. Every
// failure names the template, as EUnreadableContainer: "changed" for a
// template that no longer matches its listing, and the failure's own code
// for one that cannot be read.
class BundleTemplate {
public:
  // Where a name lies in the table: its bytes, its zero byte and its filler.
  // End lies past the table's end when the table stops inside the filler of
  // its last name, which the reader passes over all the same.
  struct Slot {
    std::size_t Start = 0;
    std::size_t End = 0;
  };

  // Reads the header and the name table, and checks the walked entries
  // (Container::Entries) against them and against the file's size.
  BundleTemplate(const std::string& path, std::span<const Entry> entries);

  const std::string& Path() const { return path_; }
  std::span<const char, BundleHeader::Size> HeaderBytes() const { return headerBytes_; }
  const BundleHeader& Header() const { return header_; }

  // The slot naming the walked entry at index; none for an entry whose name
  // is missing.
  const std::optional<Slot>& SlotOf(std::size_t index) const { return slots_[index]; }
  // The slot's bytes, as far as the table holds them.
  std::span<const char> BytesOf(const Slot& slot) const;
  // The table's bytes after the last walked entry's slot: names no walked
  // entry has, or bytes no reader looks at.
  std::span<const char> TableTail() const;
  // The bytes of the table that the header counts and the file does not
  // hold: none but for a template with no entry to walk.
  std::uint64_t MissingTableBytes() const { return header_.NameTableSize - table_.size(); }
  // Whether the file holds the name table and the skipped table whole, so
  // that an entry written after them is read as an entry.
  bool HoldsTables() const { return EntriesStart() <= size_; }
  // Whether the walk stopped at its last entry, before the entries the
  // header counts: one cut short or with no name, which any entry written
  // after it would be lost behind.
  bool LastEndsWalk() const { return lastEndsWalk_; }

  // The bytes from the end of the name table on, in the order the file
  // holds them, each read once. The skipped table, as far as the file holds
  // it.
  void CopySkippedTable(const platform::PieceSink& take);
  // The next walked entry, its header and its data as far as the file holds
  // them: handed to take, or passed over. The data size its header gives is
  // checked against the listing where the whole header is there.
  void CopyEntry(const Entry& entry, const platform::PieceSink& take);
  void SkipEntry(const Entry& entry);
  // The next walked entry's header, as far as the file holds it (the rest
  // zero), its data passed over: for an entry packed anew.
  std::array<char, BundleEntryHeader::Size> TakeEntryHeader(const Entry& entry);
  // Whatever lies from here to the end of the file.
  void CopyRest(const platform::PieceSink& take);

private:
  std::uint64_t EntriesStart() const;
  [[noreturn]] void RefuseAsChanged(const std::string& why) const;
  void CheckEntries(std::span<const Entry> entries);
  void Read(std::span<char> bytes);
  void Copy(std::uint64_t count, const platform::PieceSink& take);
  void Skip(std::uint64_t count);
  // Reads the entry's header, as much of it as the file holds, into header;
  // returns how much that is.
  std::size_t ReadEntryHeader(const Entry& entry, std::span<char, BundleEntryHeader::Size> header);
  // The bytes of the data of the entry whose header was read last that the
  // file holds.
  std::uint64_t DataHeld(const Entry& entry) const;

  std::string path_;
  platform::BinaryFile file_;
  std::uint64_t size_ = 0;
  std::uint64_t position_ = 0;
  std::array<char, BundleHeader::Size> headerBytes_{};
  BundleHeader header_{};
  std::string table_; // as much of it as the file holds
  std::vector<std::optional<Slot>> slots_;
  std::size_t tailStart_ = 0;
  bool lastEndsWalk_ = false;
  platform::ByteBuffer buffer_;
};

} // namespace dft
