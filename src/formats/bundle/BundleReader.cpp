/*
 * Walks a bundle front to back with two cursors that advance together: the file position over
 * entry headers and data, and an offset into the name table held in memory. The constructor leaves
 * the file at the first entry; each Next() passes over data the caller left unread, then reads one
 * header. Data is read from the current position, so it can be asked for only once, for the entry
 * met last.
 */
#include "formats/bundle/BundleReader.h"

#include <algorithm>

#include "formats/StoredNames.h"
#include "platform/Paths.h"
#include "platform/Reading.h"

std::string BundleEntryPath(const BundleEntry& entry) {
  std::string path(entry.Name);
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

dft::Placement BundlePlacement(const BundleEntry& entry) {
  std::string file = platform::StoredNameAsPath(entry.Name);
  std::string folder(platform::FolderPart(file));
  return {.Folder = std::move(folder), .File = std::move(file)};
}

BundleReader::BundleReader(const std::string& path) : bundle_(platform::BinaryFile::OpenForReading(path)) {
  size_ = bundle_.Remaining();
  header_ = platform::ReadRecord<BundleHeader>(bundle_);
  if (!HasMagic() || IsEmpty()) {
    ended_ = true;
    return;
  }
  nameTableBytes_ = platform::ReadInto(bundle_, nameTable_, header_.NameTableSize);
  if (header_.SkipCount != 0) {
    // SkipCount counts 4-byte units: 3 moves 12 bytes on. In 32 bits, 0x40000000 units would wrap
    // to 0.
    const std::int64_t target = bundle_.Position() + 4 * std::int64_t{header_.SkipCount};
    // Positions are signed 32-bit: one beyond that range reads as negative.
    bundle_.SetPosition(target > INT32_MAX ? -1 : static_cast<std::int32_t>(target));
  }
}

std::optional<BundleEntry> BundleReader::Next() {
  if (ended_ || nextIndex_ == header_.EntryCount) return std::nullopt;
  if (unreadData_ != 0) {
    platform::SkipIfPresent(bundle_, skipBuffer_, unreadData_);
    unreadData_ = 0;
  }
  BundleEntry entry{.Index = nextIndex_++, .Offset = bundle_.Position()};
  // The name is taken first, so that an entry cut short is known by it too.
  const auto name = TakeBundleName(nameTableBytes_, nameCursor_);
  // A view into the name table's bytes, so the entry must not outlive the reader.
  if (name) entry.Name = name->Name;
  if (bundle_.Remaining() < BundleEntryHeader::Size) {
    entry.Problem = BundleProblem::CutShort;
    ended_ = true;
    return entry;
  }
  entry.DataSize = platform::ReadRecord<BundleEntryHeader>(bundle_).DataSize;
  entry.HeaderRead = true;
  if (bundle_.Remaining() < entry.DataSize) {
    entry.Problem = BundleProblem::CutShort;
    ended_ = true;
    return entry;
  }
  unreadData_ = entry.DataSize;
  if (!name) {
    entry.Problem = BundleProblem::NameMissing;
    ended_ = true;
    return entry;
  }
  nameCursor_ = name->NextCursor;
  // This problem leaves ended_ unset: size and name are known, so the next entry can still be
  // found.
  if (HasParentFolderPart(entry.Name)) entry.Problem = BundleProblem::ParentFolderPart;
  return entry;
}

platform::FileBytes BundleReader::ReadData(const BundleEntry& entry, platform::ByteBuffer& buffer) {
  // Cleared so that Next() does not skip the same bytes again.
  unreadData_ = 0;
  return bundle_.ReadBytes(buffer, entry.DataSize);
}

void BundleReader::ReadDataInPieces(const BundleEntry& entry, platform::ByteBuffer& buffer, const platform::PieceSink& take) {
  unreadData_ = 0;
  platform::ReadInPieces(bundle_, buffer, entry.DataSize, take);
}
