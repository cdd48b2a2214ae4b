#include "commands/TestCommand.h"

#include <memory>

#include "commands/ContainerFolders.h"
#include "commands/ContainerGuard.h"
#include "commands/Digest.h"
#include "commands/JsonFormat.h"
#include "commands/ListingTotals.h"
#include "commands/Manifest.h"
#include "commands/ProgressLine.h"
#include "commands/TextFormat.h"
#include "commands/UnmatchedIncludes.h"

namespace dft {

namespace {

// The checksum of an entry's bytes as they are read, for its manifest line.
class EntryChecksum {
public:
  // folder: the container's own below the output folder, with
  // --into-folder-per-container; else empty.
  EntryChecksum(const Command& command, Manifest* manifest, const std::string& folder, const Entry& entry)
      : manifest_(manifest), folder_(folder), entry_(entry) {
    if (manifest_ && entry_.Place && entry_.Kind != EntryKind::Skipped) digest_ = std::make_unique<Digest>(*command.Manifest);
  }

  void Add(std::span<const char> bytes) {
    if (digest_) digest_->Add(bytes);
  }

  // Puts the entry's line in the manifest, or takes its path out of it when
  // the entry is damaged or refused.
  void Finish(bool faulty) {
    if (!manifest_ || !entry_.Place) return;
    if (faulty) {
      manifest_->Drop(folder_ + entry_.Place->File);
    } else if (digest_) {
      manifest_->Add(folder_ + entry_.Place->File, digest_->Hex());
    }
  }

private:
  Manifest* manifest_;
  const std::string& folder_;
  const Entry& entry_;
  std::unique_ptr<Digest> digest_; // none for an entry that extraction writes no file for
};

// What the whole run shares.
struct TestRun {
  const Command& Asked;
  Selection Chosen;
  Manifest* Sums;           // none without --manifest
  ContainerFolders Folders; // the manifest's paths with --into-folder-per-container
  ProgressLine* Progress;   // none when no progress is shown
  Output& Out;
  std::size_t Position = 0; // of the container under way, from 1
  Tally Total;              // of every container read
  std::size_t Unreadable = 0;

  // A summary line for people: on standard output, or on standard error
  // where standard output holds the manifest alone, for the checksum program.
  void Summary(const std::string& line) {
    if (Sums) {
      Out.ErrorLine(line);
    } else {
      Out.Line(line);
    }
  }
};

Outcome TestContainer(TestRun& run, const std::string& container) {
  const Command& command = run.Asked;
  Output& output = run.Out;
  Walk walk = OpenContainer(container, command.Format);
  // A container that cannot be read takes no folder, as in extraction.
  const std::string folder = run.Sums && command.FolderPerContainer ? run.Folders.Claim(container) : std::string();
  if (run.Progress) run.Progress->Begin(container, walk.Size(), run.Position);
  Tally tally;
  ListingTotals totals; // as the layout tells them, without decoding
  while (const auto entry = walk.Next()) {
    if (run.Progress && run.Progress->DueAtEntry(*entry)) run.Progress->Show(walk.Position());
    if (!run.Chosen.Meets(*entry)) continue;
    tally.BeginEntry();
    totals.Add(*entry);
    bool faulty = false;
    const auto report = [&](const Problem& problem) {
      tally.Note(problem);
      faulty = faulty || problem.Level != Severity::Warning;
      if (command.Json) {
        output.Line(ProblemJson(container, *entry, problem));
      } else {
        output.ErrorLine(ProblemLine(container, *entry, problem));
      }
    };
    for (const Problem& problem : entry->Problems)
      report(problem);
    EntryChecksum checksum(command, run.Sums, folder, *entry);
    // The bytes are decoded and dropped: a check needs no more memory than
    // extraction, and keeps none of them.
    if (entry->Problems.empty()) {
      walk.ReadContent(
          [&](std::span<const char> bytes) {
            checksum.Add(bytes);
            if (run.Progress && run.Progress->DueAfter(bytes.size())) run.Progress->Show(walk.Position());
          },
          report);
    }
    checksum.Finish(faulty);
  }
  run.Total.Add(tally);
  if (command.Json) {
    output.Line(ContainerJson(container, walk.Format(), walk.Size(), totals));
    output.Line(SummaryJson(container, tally));
  } else {
    run.Summary(SummaryLine(container, tally));
  }
  return tally.Result();
}

} // namespace

Outcome RunTest(const Command& command, Output& output) {
  std::optional<Manifest> manifest;
  if (command.Manifest) manifest.emplace();
  std::unique_ptr<ProgressLine> progress;
  if (ShowsProgress(command.Progress, output))
    progress = std::make_unique<ProgressLine>(output, output.ErrorWidth(), command.Containers.size());
  OutputBesideProgress messages(output, progress.get());
  TestRun run{.Asked = command,
              .Chosen = Selection(command.Includes, command.Excludes, command.IgnoreCase),
              .Sums = manifest ? &*manifest : nullptr,
              .Folders = ContainerFolders(""),
              .Progress = progress.get(),
              .Out = messages};
  // A container that cannot be read has its summary line too, so that a log
  // of the summaries accounts for every container.
  const auto unreadable = [&](const std::string& container, const std::string& why) {
    ++run.Unreadable;
    if (!command.Json) run.Summary(UnreadableSummaryLine(container, why));
  };
  const Outcome outcome = ForEachContainer(
      command, messages, command.Json,
      [&](const std::string& container) {
        ++run.Position;
        return TestContainer(run, container);
      },
      unreadable);
  if (progress) progress->Clear();
  if (!command.Json && command.Containers.size() > 1)
    run.Summary(TotalsLine(command.Containers.size(), run.Unreadable, run.Total));
  // Entries of a later container replace files of an earlier one's, as in
  // extraction: the lines are known at the end of the run.
  if (manifest)
    for (const std::string& line : manifest->TakeLines())
      messages.Line(line);
  return Worse(outcome, NameUnmatchedIncludes(run.Chosen, messages));
}

} // namespace dft
