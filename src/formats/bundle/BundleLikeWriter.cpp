#include "formats/bundle/BundleLikeWriter.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "failures/UnreadableContainer.h"
#include "formats/LittleEndian.h"
#include "formats/bundle/BundleLayout.h"
#include "formats/bundle/BundleTemplate.h"
#include "formats/bundle/BundleWriter.h"

namespace dft {

namespace {

using Fate = TemplateEntryFate::Fate;

[[noreturn]] void Refuse(const std::string& path, const std::string& why) {
  throw EUnreadableContainer("not-a-template", path + ": cannot be repacked like this bundle: " + why);
}

// The output, with every position it reaches held to the format's.
class PositionedOutput {
public:
  explicit PositionedOutput(ContainerOutput& output) : output_(output) {}

  // writing: the entry the bytes are of, named if they reach 2 GiB.
  void Put(std::span<const char> bytes, const EntryToWrite* writing = nullptr) {
    position_ += bytes.size();
    RequireBelow2GiB(position_, writing);
    output_.Write(bytes);
  }
  platform::PieceSink Sink(const EntryToWrite* writing = nullptr) {
    return [this, writing](std::span<const char> bytes) { Put(bytes, writing); };
  }

private:
  ContainerOutput& output_;
  std::uint64_t position_ = 0;
};

// A name table built slot by slot, each slot where the reader looks for it:
// right after the slot before, whose length its name gives, whatever part
// of its filler the template's table held.
class NameTableLike {
public:
  void PutSlot(std::span<const char> bytes, std::size_t length) {
    // Only a slot cut short by the end of the template's table is followed
    // by a gap: its filler, written as a fresh slot's is.
    table_.resize(std::max(table_.size(), cursor_), '\0');
    table_.append(bytes.data(), bytes.size());
    cursor_ += length;
  }
  void PutFreshSlot(const std::string& name) {
    const std::string slot = FreshNameSlot(name);
    PutSlot(slot, slot.size());
  }
  // Bytes after the last slot, looked at by no reader.
  void PutTail(std::span<const char> bytes) { table_.append(bytes.data(), bytes.size()); }
  const std::string& Bytes() const { return table_; }

private:
  std::string table_;
  std::size_t cursor_ = 0;
};

// The template's entries in the order they are written, and where the added
// ones go among them: after all of them, or before the one that ends the
// walk.
struct EntryOrder {
  std::size_t BeforeAdded; // the template's entries [0, BeforeAdded) come first
  std::size_t Count;       // and the rest, [BeforeAdded, Count), after the added ones
};

void PutSlotOf(NameTableLike& table, const BundleTemplate& like, std::size_t index) {
  if (const auto& slot = like.SlotOf(index)) table.PutSlot(like.BytesOf(*slot), slot->End - slot->Start);
}

std::string NameTable(const BundleTemplate& like, const RepackInput& input, EntryOrder order) {
  NameTableLike table;
  for (std::size_t index = 0; index < order.BeforeAdded; ++index)
    if (input.Fates[index].What != Fate::Drop) PutSlotOf(table, like, index);
  for (const EntryToWrite& entry : input.Added)
    table.PutFreshSlot(entry.Name);
  for (std::size_t index = order.BeforeAdded; index < order.Count; ++index)
    if (input.Fates[index].What != Fate::Drop) PutSlotOf(table, like, index);
  table.PutTail(like.TableTail());
  return table.Bytes();
}

// The header: the template's, with the name table's size and the entry
// count of the bundle written. Entries beyond the walk's end stay counted,
// as they stay in the bytes after it.
std::array<char, BundleHeader::Size> Header(const BundleTemplate& like, const RepackInput& input, const std::string& table) {
  RequireBelow2GiB(BundleHeader::Size + table.size());
  // A table the template does not hold whole is written as it is held, its
  // size as the header gives it.
  const std::uint64_t tableSize = table.size() + like.MissingTableBytes();
  const auto dropped = static_cast<std::uint64_t>(std::count_if(
      input.Fates.begin(), input.Fates.end(), [](const TemplateEntryFate& fate) { return fate.What == Fate::Drop; }));
  const std::uint64_t entryCount = like.Header().EntryCount - dropped + input.Added.size();
  if (entryCount > UINT32_MAX)
    throw EUnreadableContainer("usage",
                               like.Path() + ": a bundle counts no more than " + std::to_string(UINT32_MAX) + " entries");
  std::array<char, BundleHeader::Size> header;
  std::copy(like.HeaderBytes().begin(), like.HeaderBytes().end(), header.begin());
  le::PutU32(header, 8, static_cast<std::uint32_t>(tableSize));
  le::PutU32(header, 20, static_cast<std::uint32_t>(entryCount));
  return header;
}

// An entry whose data comes from source, under header with its data size
// set.
void PutEntry(PositionedOutput& output, std::array<char, BundleEntryHeader::Size> header, const EntryToWrite& entry) {
  SourceBytes source(entry);
  RequireBelow2GiB(source.Size(), &entry);
  le::PutU32(header, 4, static_cast<std::uint32_t>(source.Size()));
  output.Put(header, &entry);
  source.CopyTo(output.Sink(&entry));
}

void PutTemplateEntry(PositionedOutput& output, BundleTemplate& like, const Entry& entry, const TemplateEntryFate& fate) {
  switch (fate.What) {
  case Fate::Copy: like.CopyEntry(entry, output.Sink()); break;
  case Fate::Drop: like.SkipEntry(entry); break;
  // Its header's other bytes stay as the template holds them.
  case Fate::Repack: PutEntry(output, like.TakeEntryHeader(entry), fate.Replacement); break;
  }
}

} // namespace

void WriteBundleLike(ContainerOutput& output, const RepackInput& input, const WriteOptions&) {
  if (input.Fates.size() != input.Entries.size())
    throw EUnreadableContainer("usage", input.TemplatePath + ": a fate is needed for each of its entries");
  BundleTemplate like(input.TemplatePath, input.Entries);
  const EntryOrder order{.BeforeAdded = input.Entries.size() - (like.LastEndsWalk() ? 1 : 0), .Count = input.Entries.size()};
  const bool writesAnew =
      !input.Added.empty() || std::any_of(input.Fates.begin(), input.Fates.end(),
                                          [](const TemplateEntryFate& fate) { return fate.What == Fate::Repack; });
  if (writesAnew && !like.HoldsTables())
    Refuse(like.Path(),
           "it ends inside its name table or its skipped table, so no entry written after them would be read as one");

  const std::string table = NameTable(like, input, order);
  PositionedOutput positioned(output);
  positioned.Put(Header(like, input, table));
  positioned.Put(table);
  like.CopySkippedTable(positioned.Sink());
  for (std::size_t index = 0; index < order.BeforeAdded; ++index)
    PutTemplateEntry(positioned, like, input.Entries[index], input.Fates[index]);
  for (const EntryToWrite& entry : input.Added)
    PutEntry(positioned, {}, entry);
  for (std::size_t index = order.BeforeAdded; index < order.Count; ++index)
    PutTemplateEntry(positioned, like, input.Entries[index], input.Fates[index]);
  like.CopyRest(positioned.Sink());
}

} // namespace dft
