/*
 * Turns each entry the bundle reader meets into the general Entry, its problem included, and keeps
 * the reader's own value in current_. ReadContent works from that value, so it serves only the
 * entry Next() returned last.
 */
#include "formats/bundle/BundleWalk.h"

#include "failures/UnreadableContainer.h"
#include "formats/ProblemsMet.h"
#include "platform/Paths.h"

namespace dft {

namespace {

constexpr std::size_t InitialBufferCapacity = 65536;

} // namespace

BundleWalk::BundleWalk(const std::string& path) : reader_(path), buffer_(InitialBufferCapacity) {
  if (!reader_.HasMagic()) throw EUnreadableContainer("not a bundle: it does not begin with BNDL");
}

std::optional<Entry> BundleWalk::Next() {
  const auto met = reader_.Next();
  if (!met) return std::nullopt;
  current_ = *met;
  Entry entry{.Index = met->Index, .Kind = EntryKind::Bundled, .Offset = static_cast<std::uint64_t>(met->Offset)};
  // An entry cut short that also lacks a name comes here too, and gets an empty path.
  if (met->Problem != BundleProblem::NameMissing) {
    entry.Path = BundleEntryPath(*met);
    entry.Place = BundlePlacement(*met);
  }
  // Without a whole header the sizes stay unset, which BundleTemplate relies on to tell such an
  // entry.
  if (met->HeaderRead) {
    entry.Size = entry.PackedSize = met->DataSize;
    entry.SpanSize = BundleEntryHeader::Size + std::uint64_t{met->DataSize};
  }
  // Entries counted behind this one: index 3 of 10 leaves 6.
  const std::uint64_t after = reader_.Header().EntryCount - met->Index - 1;
  switch (met->Problem) {
  case BundleProblem::None: break;
  case BundleProblem::CutShort: entry.Problems.push_back(problems::CutShort(after)); break;
  case BundleProblem::NameMissing: entry.Problems.push_back(problems::NameMissing(after)); break;
  case BundleProblem::ParentFolderPart: entry.Problems.push_back(problems::ParentFolderPart(false)); break;
  }
  return entry;
}

void BundleWalk::ReadContent(const platform::PieceSink& take, const ProblemSink&) {
  reader_.ReadDataInPieces(current_, buffer_, take);
}

} // namespace dft
