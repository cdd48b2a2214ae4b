#include "formats/bundle/BundleTemplate.h"

#include <algorithm>

#include "failures/UnreadableContainer.h"
#include "formats/EntryToWrite.h"
#include "formats/LittleEndian.h"

namespace dft {

namespace {

constexpr std::size_t InitialBufferCapacity = 65536;

// The path the walk gives an entry of that stored name.
std::string PathOfName(std::string_view name) {
  std::string path(name);
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

} // namespace

BundleTemplate::BundleTemplate(const std::string& path, std::span<const Entry> entries)
    : path_(path), file_(NamingTheFile(path, [&] { return platform::BinaryFile::OpenForReading(path); })),
      buffer_(InitialBufferCapacity) {
  size_ = NamingTheFile(path_, [&] { return file_.Remaining(); });
  Read(headerBytes_);
  header_ = BundleHeader::Decode(headerBytes_);
  if (header_.Magic != BundleHeader::ExpectedMagic)
    throw EUnreadableContainer(path_ + ": not a bundle: it does not begin with BNDL");
  // A template with no entry to walk may end inside its table; the reader
  // never looked at it.
  table_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(header_.NameTableSize, size_ - position_)));
  Read(table_);
  CheckEntries(entries);
}

void BundleTemplate::CheckEntries(std::span<const Entry> entries) {
  if (!entries.empty() && (MissingTableBytes() != 0 || header_.NameTableSize == 0 || header_.EntryCount < entries.size()))
    RefuseAsChanged("its header no longer counts the entries listed");
  std::uint64_t offset = EntriesStart();
  std::size_t cursor = 0;
  for (const Entry& entry : entries) {
    const bool last = slots_.size() + 1 == entries.size();
    if (entry.Index != slots_.size() || entry.Offset != offset)
      RefuseAsChanged("entry " + std::to_string(slots_.size()) + " no longer lies where it was listed");
    const auto name = TakeBundleName(table_, cursor);
    slots_.push_back(name ? std::optional<Slot>(Slot{cursor, name->NextCursor}) : std::nullopt);
    if (name) cursor = name->NextCursor;
    if (entry.Path.value_or("") != (name ? PathOfName(name->Name) : ""))
      RefuseAsChanged("entry " + std::to_string(entry.Index) + " no longer has the name it was listed with");
    // The walk goes on behind an entry only when the entry is whole and has
    // a name; one that is not can only be the last.
    const bool whole = entry.SpanSize && offset + *entry.SpanSize <= size_;
    const bool endsWalk = !whole || !name;
    if (endsWalk && !last) RefuseAsChanged("entry " + std::to_string(entry.Index) + " no longer ends its walk");
    if (last) lastEndsWalk_ = endsWalk;
    if (last && !endsWalk && entries.size() < header_.EntryCount) RefuseAsChanged("its walk no longer ends where it was listed");
    offset += entry.SpanSize.value_or(0);
  }
  tailStart_ = cursor;
}

std::span<const char> BundleTemplate::BytesOf(const Slot& slot) const {
  const std::size_t start = std::min(slot.Start, table_.size());
  return std::span<const char>(table_).subspan(start, std::min(slot.End, table_.size()) - start);
}

std::span<const char> BundleTemplate::TableTail() const {
  return std::span<const char>(table_).subspan(std::min(tailStart_, table_.size()));
}

void BundleTemplate::CopySkippedTable(const platform::PieceSink& take) {
  Copy(std::min(EntriesStart(), size_) - position_, take);
}

void BundleTemplate::CopyEntry(const Entry& entry, const platform::PieceSink& take) {
  std::array<char, BundleEntryHeader::Size> header{};
  const std::size_t held = ReadEntryHeader(entry, header);
  take(std::span<const char>(header).first(held));
  Copy(DataHeld(entry), take);
}

void BundleTemplate::SkipEntry(const Entry& entry) {
  std::array<char, BundleEntryHeader::Size> header{};
  ReadEntryHeader(entry, header);
  Skip(DataHeld(entry));
}

std::array<char, BundleEntryHeader::Size> BundleTemplate::TakeEntryHeader(const Entry& entry) {
  std::array<char, BundleEntryHeader::Size> header{};
  ReadEntryHeader(entry, header);
  Skip(DataHeld(entry));
  return header;
}

void BundleTemplate::CopyRest(const platform::PieceSink& take) { Copy(size_ - position_, take); }

std::uint64_t BundleTemplate::EntriesStart() const {
  return BundleHeader::Size + std::uint64_t{header_.NameTableSize} + 4 * std::uint64_t{header_.SkipCount};
}

void BundleTemplate::RefuseAsChanged(const std::string& why) const {
  throw EUnreadableContainer("changed", path_ + ": it changed since its entries were listed: " + why);
}

void BundleTemplate::Read(std::span<char> bytes) {
  NamingTheFile(path_, [&] { file_.Read(bytes); });
  position_ += bytes.size();
}

// Read a piece at a time, and handed over outside the naming of the
// template, so that a failure to write is not taken for one to read.
void BundleTemplate::Copy(std::uint64_t count, const platform::PieceSink& take) {
  while (count > 0) {
    const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(count, platform::ReadPieceSize));
    buffer_.Reserve(size);
    const auto piece = buffer_.First(size);
    Read(piece);
    take(piece);
    count -= size;
  }
}

void BundleTemplate::Skip(std::uint64_t count) {
  const bool skipped = NamingTheFile(path_, [&] { return platform::SkipIfPresent(file_, buffer_, count); });
  if (!skipped) RefuseAsChanged("it is shorter than it was");
  position_ += count;
}

std::size_t BundleTemplate::ReadEntryHeader(const Entry& entry, std::span<char, BundleEntryHeader::Size> header) {
  // An entry that the skipped table reaches past the end of the file starts
  // where the file ends: it holds nothing.
  if (position_ != std::min(entry.Offset, size_))
    RefuseAsChanged("entry " + std::to_string(entry.Index) + " is not where it was listed");
  const auto held = static_cast<std::size_t>(std::min<std::uint64_t>(BundleEntryHeader::Size, size_ - position_));
  Read(header.first(held));
  // The listing has a size for an entry whose header it read whole.
  if ((held == BundleEntryHeader::Size) != entry.SpanSize.has_value() ||
      (entry.SpanSize && BundleEntryHeader::Size + std::uint64_t{le::U32(header, 4)} != *entry.SpanSize))
    RefuseAsChanged("entry " + std::to_string(entry.Index) + " no longer has the size it was listed with");
  return held;
}

std::uint64_t BundleTemplate::DataHeld(const Entry& entry) const {
  if (!entry.SpanSize) return 0;
  return std::min(*entry.SpanSize - BundleEntryHeader::Size, size_ - position_);
}

} // namespace dft
