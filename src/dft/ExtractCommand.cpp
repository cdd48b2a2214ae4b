#include "dft/ExtractCommand.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "dft/ContainerGuard.h"
#include "dft/ContainerName.h"
#include "dft/ExtractTally.h"
#include "dft/OutputTree.h"
#include "dft/ProgressLine.h"
#include "dft/Selection.h"
#include "dft/TextFormat.h"
#include "dft/UnreadableContainer.h"
#include "frontend/FolderRule.h"
#include "platform/Files.h"
#include "platform/Paths.h"

namespace {

// What the whole run shares.
struct Run {
  const Command& Asked;
  std::string OutputFolder; // ends in the folder separator
  Selection Chosen;
  ProgressLine* Progress; // none when no progress is shown
  Output& Messages;
};

// True for an entry whose problem ends the container's walk: the entries
// behind it are not reached, so it is reported whatever the patterns say.
bool EndsTheWalk(const Entry& entry) {
  return std::ranges::any_of(entry.Problems, [](const Problem& problem) { return problem.NotReached.has_value(); });
}

// One container's extraction, entry by entry.
class ContainerExtraction {
public:
  ContainerExtraction(Run& run, const std::string& container, ContainerWalk& walk)
      : run_(run), container_(container), walk_(walk),
        tree_(run.OutputFolder +
              (run.Asked.FolderPerContainer ? ContainerFolderName(container) + platform::FolderSeparator : std::string())) {}

  // Extracts every entry taken; false when a file could not be written,
  // which ends the container.
  bool ExtractAll() {
    while (auto entry = walk_.Next()) {
      if (run_.Progress && run_.Progress->DueAtEntry()) run_.Progress->Show(walk_.Position());
      // The patterns are asked first, so that an include is marked as matched
      // also by an entry that is taken anyway.
      const bool chosen = entry->Path && run_.Chosen.Takes(*entry->Path);
      // An entry without a name cannot be told by the patterns: it is
      // taken, and refused.
      if (!chosen && entry->Path && !EndsTheWalk(*entry)) continue;
      const std::optional<EntryFate> fate = Extract(*entry);
      if (!fate) return false;
      tally_.Count(*fate);
    }
    return true;
  }

  const ExtractTally& Counts() const { return tally_; }

private:
  void Report(const Entry& entry, const Problem& problem) { run_.Messages.ErrorLine(ProblemLine(container_, entry, problem)); }

  void ReportFile(const Entry& entry, std::string_view what, const Placement& place, const Exception& failure) {
    run_.Messages.ErrorLine(
        MessageLine(container_, EntryLabel(entry), std::string(what) + " " + tree_.PathOf(place) + ": " + FailureWords(failure)));
  }

  // The fate of an entry with problems, each reported.
  EntryFate Reported(const Entry& entry) {
    bool refused = false;
    for (const Problem& problem : entry.Problems) {
      Report(entry, problem);
      refused = refused || problem.Level == Severity::Refused;
    }
    return refused ? EntryFate::Refused : EntryFate::Damaged;
  }

  // None when the file could not be written: the container ends there.
  std::optional<EntryFate> Extract(Entry& entry) {
    if (!entry.Problems.empty()) return Reported(entry);
    // A stored entry cut short gets no file, as in the tool: its bounds are
    // checked before the file is made.
    if (entry.Kind == EntryKind::Stored) {
      walk_.Measure(entry);
      if (!entry.Problems.empty()) return Reported(entry);
    }
    const Placement& place = *entry.Place;
    if (entry.Kind == EntryKind::Skipped) {
      // The tool makes the folder of every record, and writes nothing.
      tree_.MakeFolders(place);
      return EntryFate::Skipped;
    }
    if (run_.Asked.SkipExisting && tree_.Holds(place)) return EntryFate::Skipped;
    std::optional<EntryFile> file;
    try {
      file.emplace(tree_.Create(place));
    } catch (const Exception& failure) {
      ReportFile(entry, "cannot create", place, failure);
      return EntryFate::Failed;
    }
    bool damaged = false;
    try {
      walk_.ReadContent(
          [&](std::span<const char> bytes) {
            file->Write(bytes);
            if (run_.Progress && run_.Progress->DueAfter(bytes.size())) run_.Progress->Show(walk_.Position());
          },
          [&](const Problem& problem) {
            Report(entry, problem);
            damaged = damaged || problem.Level != Severity::Warning;
          });
      file->Close();
    } catch (const Exception& failure) {
      if (!file->Failed()) throw; // the container's, for its guard
      ReportFile(entry, "cannot write", place, failure);
      tally_.Count(EntryFate::Failed);
      return std::nullopt;
    }
    return damaged ? EntryFate::Damaged : EntryFate::Extracted;
  }

  Run& run_;
  const std::string& container_;
  ContainerWalk& walk_;
  OutputTree tree_;
  ExtractTally tally_;
};

Outcome ExtractContainer(Run& run, const std::string& container) {
  const auto walk = OpenContainer(container, run.Asked.Format);
  if (run.Progress) run.Progress->Begin(container, walk->Size());
  ContainerExtraction extraction(run, container, *walk);
  const bool written = extraction.ExtractAll();
  if (run.Asked.Verbose) run.Messages.ErrorLine(ExtractSummaryLine(container, extraction.Counts()));
  return written ? extraction.Counts().Result() : Outcome::Unreadable;
}

bool ShowsProgress(const Command& command, const Output& output) { return command.Progress.value_or(output.ErrorIsTerminal()); }

} // namespace

Outcome RunExtract(const Command& command, Output& output) {
  // Nothing but this run writes to its output folders: a folder made or
  // found once is not asked for again.
  const platform::RememberedFolders folders;
  std::unique_ptr<ProgressLine> progress;
  if (ShowsProgress(command, output)) progress = std::make_unique<ProgressLine>(output, output.ErrorWidth());
  OutputBesideProgress messages(output, progress.get());
  Run run{.Asked = command,
          .OutputFolder = ApplyFolderRule(command.OutputFolder, platform::CurrentFolder),
          .Chosen = Selection(command.Includes, command.Excludes),
          .Progress = progress.get(),
          .Messages = messages};
  Outcome outcome =
      ForEachContainer(command, messages, false, [&](const std::string& container) { return ExtractContainer(run, container); });
  if (progress) progress->Clear();
  for (const std::string& pattern : run.Chosen.UnmatchedIncludes()) {
    messages.ErrorLine("dft: --include " + pattern + ": matched no entry");
    outcome = Worse(outcome, Outcome::Faulty);
  }
  return outcome;
}
