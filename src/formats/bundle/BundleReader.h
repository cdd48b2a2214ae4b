#pragma once

#include "dft/Entry.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "formats/bundle/BundleLayout.h"
#include "platform/ByteBuffer.h"
#include "platform/Files.h"
#include "platform/Reading.h"

// The one reading of a .bndl bundle, for every caller: the extractor, and
// whatever lists, checks or prints entries. It walks the entries in file
// order and hands each over as a value; an entry's data is pulled through the
// reader. What is wrong with an entry comes as a value, so that each caller
// decides whether to stop there or go on. The reader prints nothing; failed
// file operations raise.

enum class BundleProblem {
  None,
  CutShort,         // the bundle ends inside the entry's header or data
  NameMissing,      // the name table holds no name for the entry, or its zero byte lies outside the table
  ParentFolderPart, // the name has a ".." part and would leave the output folder
};

struct BundleEntry {
  std::uint32_t Index = 0;
  std::string_view Name;      // as stored, also when cut short; empty when missing
  std::uint32_t DataSize = 0; // 0 when the header itself is cut short
  bool HeaderRead = false;    // the header is there, the data cut short or not
  std::int64_t Offset = 0;    // of the entry's header in the bundle
  // The first that applies: CutShort, NameMissing, ParentFolderPart. After an
  // entry that is cut short, or whose name is missing, the walk ends: where
  // the next entry or name begins is not known.
  BundleProblem Problem = BundleProblem::None;
};

// The path an entry is known by: its stored name with "/" between folders.
std::string BundleEntryPath(const BundleEntry& entry);

// Where extraction writes the entry below the output folder: the folders
// its path names, made first, then the file.
dft::Placement BundlePlacement(const BundleEntry& entry);

class BundleReader {
public:
  // Opens the bundle and reads its header; when the header carries the magic
  // and both names and entries, also the name table with one read, and moves
  // past the skipped table. Raises EInOutError when the bundle cannot be
  // opened or ends inside its header or name table.
  explicit BundleReader(const std::string& path);

  bool HasMagic() const { return header_.Magic == BundleHeader::ExpectedMagic; }
  // A bundle with no names or no entries holds nothing to walk.
  bool IsEmpty() const { return header_.NameTableSize == 0 || header_.EntryCount == 0; }
  const BundleHeader& Header() const { return header_; }
  std::uint64_t Size() const { return size_; }

  // The next entry, its header read; none after the last one, when the
  // bundle has no magic or is empty, and after an entry that ends the walk.
  // Data not read by then is passed over.
  std::optional<BundleEntry> Next();

  // The data of the entry last met, to be written to a file: read into buffer
  // with one read, or when large written from the bundle's own pages (see
  // platform::FileBytes); for an entry that is not cut short.
  platform::FileBytes ReadData(const BundleEntry& entry, platform::ByteBuffer& buffer);
  // The same data handed to take in pieces through buffer, so that no buffer
  // holds the whole entry.
  void ReadDataInPieces(const BundleEntry& entry, platform::ByteBuffer& buffer, const platform::PieceSink& take);

  // How far the reading has come: the position in the bundle.
  std::int64_t Position() const { return bundle_.Position(); }
  const platform::BinaryFile& File() const { return bundle_; }
  void Close() { bundle_.Close(); }

private:
  platform::BinaryFile bundle_;
  std::uint64_t size_ = 0;
  BundleHeader header_{};
  platform::ByteBuffer nameTable_{0};
  std::span<const char> nameTableBytes_;
  std::size_t nameCursor_ = 0;
  std::uint32_t nextIndex_ = 0;
  std::uint32_t unreadData_ = 0; // of the entry last met
  platform::ByteBuffer skipBuffer_{0};
  bool ended_ = false;
};
