#include "dft/Repack.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <unordered_map>
#include <unordered_set>

#include "audio/SoundConversion.h"
#include "dft/Container.h"
#include "dft/Error.h"
#include "formats/OnThreads.h"
#include "formats/RepackInput.h"
#include "library/ContainerFile.h"
#include "library/FormatTable.h"
#include "library/RaisedErrors.h"
#include "platform/ByteBuffer.h"
#include "platform/Files.h"
#include "platform/Processors.h"

namespace dft {

namespace {

// Compared a piece at a time, so that no buffer holds a whole file.
constexpr std::size_t ComparedPiece = 1 << 20;

// Whether the folder can hold the entry as a file of its own: its name is
// known and extraction writes it, and its packing method is read.
bool FolderCanHold(const Entry& entry) {
  if (!entry.Path || entry.Path->empty() || entry.Kind == EntryKind::Skipped) return false;
  // Only a Refused problem rules an entry out; one with another problem can still be compared with
  // its file.
  return std::none_of(entry.Problems.begin(), entry.Problems.end(),
                      [](const Problem& problem) { return problem.Level == Severity::Refused; });
}

// Whether a file holds exactly the bytes handed to Take, in order.
class FileComparison {
public:
  explicit FileComparison(const std::string& path)
      : path_(path), file_(NamingTheFile(path, [&] { return platform::BinaryFile::OpenForReading(path); })),
        size_(NamingTheFile(path, [&] { return file_.CurrentSize(); })), unread_(size_) {}

  // Cuts a piece to at most ComparedPiece bytes per read: 2.5 MiB takes three reads, of 1, 1 and
  // 0.5 MiB. After the first difference the file is not read again, though more pieces may arrive.
  void Take(std::span<const char> piece) {
    while (same_ && !piece.empty()) {
      const std::size_t size = std::min(piece.size(), ComparedPiece);
      // The file ends before the extracted bytes do. This is tested ahead of the read, which would
      // raise an error instead of reporting a difference.
      if (size > unread_) {
        same_ = false;
        return;
      }
      read_.resize(size);
      NamingTheFile(path_, [&] { file_.Read(read_); });
      unread_ -= size;
      same_ = std::memcmp(read_.data(), piece.data(), size) == 0;
      piece = piece.subspan(size);
    }
  }

  bool Same() const { return same_ && unread_ == 0; }
  std::uint64_t FileSize() const { return size_; }

private:
  const std::string& path_;
  platform::BinaryFile file_;
  std::uint64_t size_;
  std::uint64_t unread_;
  std::vector<char> read_;
  bool same_ = true;
};

// The size of what extraction writes for the entry, where its layout tells
// it for certain: an intact stored entry's, a bundle entry's or a sound's.
// A chunked entry's chunks may inflate to other sizes than they declare, and
// a damaged entry's recovered bytes are known only once read.
std::optional<std::uint64_t> CertainExtractedSize(const Entry& entry) {
  if (!entry.Problems.empty() || entry.Kind == EntryKind::Chunked || entry.Kind == EntryKind::Skipped) return std::nullopt;
  return entry.Size;
}

// Whether the file holds what extraction writes for the entry: a damaged
// entry's recovered bytes, and nothing for one that is not read. A file
// whose size is not the entry's certain size differs without a read.
bool HoldsExtracted(Container& like, const Entry& entry, const std::string& file) {
  return AsErrors([&] {
    FileComparison comparison(file);
    if (const auto size = CertainExtractedSize(entry); size && *size != comparison.FileSize()) return false;
    like.ReadInPieces(entry, [&](std::span<const char> piece) { comparison.Take(piece); });
    return comparison.Same();
  });
}

// A file of the folder to compare with the template entry of its path.
struct Comparison {
  const Entry* TemplateEntry;
  const std::string* File;
};

// Whether each file holds what extraction writes for its entry, compared on
// every core the process may use: most entries are a chunk or two, inflated
// one at a time by the thread that reads them, so a tree of many files is
// compared as fast as several threads inflate. Raises the failure of the
// first comparison in order that failed, as comparing them one by one
// would: comparisons are claimed in order and each claimed one is finished,
// so every one before a failure has run.
std::vector<char> CompareAll(Container& like, std::span<const Comparison> comparisons) {
  std::vector<char> same(comparisons.size(), 0);
  std::vector<std::exception_ptr> failures(comparisons.size());
  std::atomic<std::size_t> next = 0;
  std::atomic<bool> failed = false;
  RunOnThreads(platform::ThreadsFor(platform::ReadProcessorFacts()), comparisons.size(), [&] {
    while (!failed) {
      const std::size_t index = next++;
      if (index >= comparisons.size()) return;
      try {
        same[index] = HoldsExtracted(like, *comparisons[index].TemplateEntry, *comparisons[index].File) ? 1 : 0;
      } catch (...) {
        failures[index] = std::current_exception();
        failed = true;
      }
    }
  });
  for (const std::exception_ptr& failure : failures)
    if (failure) std::rethrow_exception(failure);
  return same;
}

} // namespace

bool CanConvertSounds() { return ConvertsSounds(); }

std::string_view StepName(RepackStep step) {
  switch (step) {
  case RepackStep::Copy: return "copy";
  case RepackStep::Pack: return "pack";
  case RepackStep::Add: return "add";
  case RepackStep::Drop: return "drop";
  case RepackStep::Keep: return "keep";
  }
  return {};
}

std::vector<RepackItem> PlanRepack(Container& like, std::span<const TreeFile> files, bool keepMissing) {
  const std::vector<Entry>& entries = like.Entries();
  // Of the entries that share a path, extraction leaves the last one's bytes.
  std::unordered_map<std::string_view, std::uint64_t> lastOfPath;
  for (const Entry& entry : entries)
    if (FolderCanHold(entry)) lastOfPath[*entry.Path] = entry.Index;
  std::unordered_map<std::string_view, const TreeFile*> fileOfPath;
  for (const TreeFile& file : files)
    fileOfPath.emplace(file.Path, &file);

  std::vector<RepackItem> plan;
  std::vector<Comparison> comparisons;
  std::vector<std::size_t> compared; // the plan's item of each comparison
  std::unordered_set<std::string_view> matched;
  for (const Entry& entry : entries) {
    RepackItem item{.Step = RepackStep::Keep, .TemplateIndex = entry.Index, .Label = EntryLabel(entry)};
    if (FolderCanHold(entry) && lastOfPath.at(*entry.Path) == entry.Index) {
      const auto file = fileOfPath.find(*entry.Path);
      if (file != fileOfPath.end()) {
        matched.insert(file->first);
        item.File = file->second->File;
        comparisons.push_back({.TemplateEntry = &entry, .File = &file->second->File});
        compared.push_back(plan.size());
      } else if (!keepMissing && entry.Problems.empty()) {
        // An entry that is not read has no file to miss.
        item.Step = RepackStep::Drop;
      }
    }
    plan.push_back(std::move(item));
  }
  const std::vector<char> same = CompareAll(like, comparisons);
  for (std::size_t index = 0; index < compared.size(); ++index)
    plan[compared[index]].Step = same[index] ? RepackStep::Copy : RepackStep::Pack;
  for (const TreeFile& file : files)
    if (!matched.contains(file.Path)) plan.push_back({.Step = RepackStep::Add, .Label = file.Path, .File = file.File});
  return plan;
}

void WriteRepack(Container& like, std::span<const RepackItem> plan, const std::string& path, const WriteOptions& options) {
  RequireWriteOptions(options);
  const std::vector<Entry>& entries = like.Entries();
  const FormatRow& row = RowOf(like.Format());
  const auto source = like.Format() == ContainerFormat::Bank ? EntryToWrite::From::WaveFile : EntryToWrite::From::File;
  std::vector<TemplateEntryFate> fates(entries.size());
  std::vector<EntryToWrite> added;
  for (const RepackItem& item : plan) {
    if (item.Step == RepackStep::Add) {
      added.push_back({.Name = item.Label, .Source = source, .Path = item.File});
      if (item.Store) added.back().Store = true;
      continue;
    }
    if (!item.TemplateIndex || *item.TemplateIndex >= entries.size())
      throw UsageError("usage", item.Label + ": not an entry of " + like.Path());
    TemplateEntryFate& fate = fates[static_cast<std::size_t>(*item.TemplateIndex)];
    if (item.Step == RepackStep::Drop) fate.What = TemplateEntryFate::Fate::Drop;
    if (item.Step == RepackStep::Pack) {
      const Entry& entry = entries[static_cast<std::size_t>(*item.TemplateIndex)];
      fate = {.What = TemplateEntryFate::Fate::Repack,
              .Replacement = {.Name = entry.Path.value_or(""), .Source = source, .Path = item.File}};
    }
  }
  WriteOptions threaded = options;
  if (threaded.Threads == 0) threaded.Threads = platform::ThreadsFor(platform::ReadProcessorFacts());
  const RepackInput input{.TemplatePath = like.Path(), .Entries = entries, .Fates = fates, .Added = added};
  const bool unchanged = added.empty() && std::all_of(fates.begin(), fates.end(), [](const TemplateEntryFate& fate) {
                           return fate.What == TemplateEntryFate::Fate::Copy;
                         });
  WriteContainerFile(
      path,
      [&](ContainerOutput& output) {
        // Nothing to change: the template's bytes, whatever their layout.
        if (unchanged) {
          output.CopyStretch({.Source = EntryToWrite::From::Stretch, .Path = like.Path(), .Size = like.FileSize()});
        } else {
          row.WriteLike(output, input, threaded);
        }
      },
      [&] { like.CloseIdleHandles(); }, options.Progress);
}

} // namespace dft
