#include "commands/ExtractCommand.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "commands/ContainerFolders.h"
#include "commands/ContainerGuard.h"
#include "commands/EscapedName.h"
#include "commands/ExtractTally.h"
#include "commands/OutputTree.h"
#include "commands/ProgressLine.h"
#include "commands/Selection.h"
#include "commands/TextFormat.h"
#include "failures/UnreadableContainer.h"
#include "frontend/FolderRule.h"
#include "library/ProblemsMet.h"
#include "platform/Files.h"
#include "platform/Interrupts.h"
#include "platform/OutputFolder.h"
#include "platform/Paths.h"

namespace dft {

namespace {

// What the whole run shares.
struct Run {
  const Command& Asked;
  platform::OutputFolder& Folder;
  ContainerFolders Folders; // with --into-folder-per-container
  Selection Chosen;
  ProgressLine* Progress;   // none when no progress is shown
  std::size_t Position = 0; // of the container under way in the run, from 1
  Output& Messages;
};

// Thrown where an interrupt is taken inside a walk's reading, to leave it at
// once; the extraction around it stops there. It is no failure: nothing
// failed, and no guard is to report it.
struct Interrupted {};

// How a container's extraction ends.
enum class ContainerEnd {
  Walked,      // every entry met
  WriteFailed, // a file that could not be written
  Interrupted, // an interrupt came
};

// One container's extraction, entry by entry.
class ContainerExtraction {
public:
  ContainerExtraction(Run& run, const std::string& container, Walk& walk, std::string below)
      : run_(run), container_(container), walk_(walk), tree_(run.Folder, std::move(below)) {}

  // Extracts every entry taken, until the end of the walk, a file that
  // cannot be written, or an interrupt.
  ContainerEnd ExtractAll() {
    while (auto entry = walk_.Next()) {
      if (run_.Progress && run_.Progress->DueAtEntry(*entry)) run_.Progress->Show(walk_.Position());
      // An entry without a name is met, and refused.
      if (!run_.Chosen.Meets(*entry)) continue;
      const std::optional<EntryFate> fate = Extract(*entry);
      if (!fate) return end_;
      tally_.Count(*fate);
    }
    return ContainerEnd::Walked;
  }

  const ExtractTally& Counts() const { return tally_; }

private:
  void Report(const Entry& entry, const Problem& problem) { run_.Messages.ErrorLine(ProblemLine(container_, entry, problem)); }

  void ReportFile(const Entry& entry, std::string_view what, const Placement& place, const Exception& failure) {
    run_.Messages.ErrorLine(
        MessageLine(container_, EntryLabel(entry),
                    std::string(what) + " " + EscapedName(tree_.PathOf(place)) + ": " + FailureWords(failure)));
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

  EntryFate Refused(const Entry& entry, const Problem& problem) {
    Report(entry, problem);
    return EntryFate::Refused;
  }

  // The end of the container at an entry that is not written.
  std::nullopt_t Ends(ContainerEnd end) {
    end_ = end;
    return std::nullopt;
  }

  std::nullopt_t EndsInterrupted(const Entry& entry) {
    run_.Messages.ErrorLine(MessageLine(container_, EntryLabel(entry), "interrupted: not written"));
    return Ends(ContainerEnd::Interrupted);
  }

  // None when the container ends at the entry.
  std::optional<EntryFate> Extract(Entry& entry) {
    if (!entry.Problems.empty()) return Reported(entry);
    // A stored entry cut short gets no file, as in the tool: its bounds are
    // checked before the file is made.
    if (entry.Kind == EntryKind::Stored) {
      walk_.Measure(entry);
      if (!entry.Problems.empty()) return Reported(entry);
    }
    const Placement& place = *entry.Place;
    // The tool makes the folder of every record, also of one it skips.
    if (!tree_.MakeFolders(place)) return Refused(entry, problems::ThroughLink());
    if (entry.Kind == EntryKind::Skipped) return EntryFate::Skipped;
    if (run_.Asked.SkipExisting && tree_.Holds(place)) return EntryFate::Skipped;
    if (platform::InterruptRequested()) return EndsInterrupted(entry);
    std::optional<EntryFile> file;
    try {
      if (auto created = tree_.CreateNew(place)) {
        file.emplace(std::move(*created));
      } else {
        // The name is taken: it may be the container's own, under any name.
        if (walk_.IsContainer(tree_.PathOf(place))) return Refused(entry, problems::WouldOverwriteContainer());
        file.emplace(tree_.CreateReplacing(place));
      }
    } catch (const Exception& failure) {
      ReportFile(entry, "cannot create", place, failure);
      return EntryFate::Failed;
    }
    return Write(entry, file);
  }

  // Writes the entry's bytes to its file and puts the file in place, or
  // drops it: after a failed write, an interrupt, and for a damaged entry
  // that gave no byte or is not to be kept. A failed read of the container
  // drops it too, on its way to the container's guard.
  std::optional<EntryFate> Write(const Entry& entry, std::optional<EntryFile>& file) {
    bool damaged = false;
    std::uint64_t written = 0;
    try {
      walk_.ReadContent(
          [&](std::span<const char> bytes) {
            // Between two pieces the file can still be dropped whole.
            if (platform::InterruptRequested()) throw Interrupted{};
            file->Write(bytes);
            written += bytes.size();
            if (run_.Progress && run_.Progress->DueAfter(bytes.size())) run_.Progress->Show(walk_.Position());
          },
          [&](const Problem& problem) {
            Report(entry, problem);
            damaged = damaged || problem.Level != Severity::Warning;
          });
      if (damaged && (written == 0 || run_.Asked.DiscardDamaged)) {
        file.reset();
        return EntryFate::Damaged;
      }
      file->Commit();
    } catch (const Interrupted&) {
      file.reset();
      return EndsInterrupted(entry);
    } catch (const Exception& failure) {
      if (!file->Failed()) throw; // the container's, for its guard
      file.reset();
      ReportFile(entry, "cannot write", *entry.Place, failure);
      tally_.Count(EntryFate::Failed);
      return Ends(ContainerEnd::WriteFailed);
    }
    return damaged ? EntryFate::Damaged : EntryFate::Extracted;
  }

  Run& run_;
  const std::string& container_;
  Walk& walk_;
  OutputTree tree_;
  ExtractTally tally_;
  ContainerEnd end_ = ContainerEnd::Walked;
};

Outcome ExtractContainer(Run& run, const std::string& container) {
  if (platform::InterruptRequested()) throw Interrupted{};
  Walk walk = OpenContainer(container, run.Asked.Format);
  // A container that cannot be read takes no folder.
  std::string below = run.Asked.FolderPerContainer ? run.Folders.Claim(container) : std::string();
  if (run.Progress) run.Progress->Begin(container, walk.Size(), run.Position);
  ContainerExtraction extraction(run, container, walk, std::move(below));
  const ContainerEnd end = extraction.ExtractAll();
  // After an interrupt, the summary tells how far the container came.
  if (run.Asked.Verbose) run.Messages.ErrorLine(ExtractSummaryLine(container, extraction.Counts()));
  switch (end) {
  case ContainerEnd::Walked: return extraction.Counts().Result();
  case ContainerEnd::WriteFailed: return Outcome::Unreadable;
  case ContainerEnd::Interrupted: break;
  }
  throw Interrupted{};
}

// A path without the separators at its end, "/" kept.
std::string WithoutEndSeparators(std::string path) {
  while (path.size() > 1 && (path.back() == '/' || path.back() == platform::FolderSeparator))
    path.pop_back();
  return path;
}

// The file that stands where the output folder, or a folder above it, is to
// be: every entry would fail on it alike, so it is said once, and nothing is
// tried. None when the way is clear.
std::optional<std::string> FileInTheWay(const std::string& outputFolder) {
  std::string path = WithoutEndSeparators(outputFolder);
  while (!path.empty()) {
    if (platform::FileExists(path)) return path;
    if (platform::FolderExists(path)) return std::nullopt;
    std::string above = WithoutEndSeparators(std::string(platform::FolderPart(path)));
    if (above == path) break;
    path = std::move(above);
  }
  return std::nullopt;
}

} // namespace

Outcome RunExtract(const Command& command, Output& output) {
  if (const auto file = FileInTheWay(command.OutputFolder)) {
    const std::string given = EscapedName(command.OutputFolder);
    output.ErrorLine("dft: -o " + given + ": " +
                     (*file == WithoutEndSeparators(command.OutputFolder) ? "" : EscapedName(*file) + " is ") +
                     "a file, not a folder");
    return Outcome::Unreadable;
  }
  platform::InterruptWatch interrupts;
  std::unique_ptr<ProgressLine> progress;
  if (ShowsProgress(command.Progress, output))
    progress = std::make_unique<ProgressLine>(output, output.ErrorWidth(), command.Containers.size());
  OutputBesideProgress messages(output, progress.get());
  const std::string outputFolder = ApplyFolderRule(command.OutputFolder, platform::CurrentFolder);
  platform::OutputFolder folder(outputFolder,
                                command.FollowLinks ? platform::LinksBelow::Followed : platform::LinksBelow::Refused);
  Run run{.Asked = command,
          .Folder = folder,
          .Folders = ContainerFolders(outputFolder),
          .Chosen = Selection(command.Includes, command.Excludes, LetterCaseOf(command.IgnoreCase)),
          .Progress = progress.get(),
          .Messages = messages};
  Outcome outcome = Outcome::Clean;
  try {
    outcome = ForEachContainer(command, messages, false, [&](const std::string& container) {
      ++run.Position;
      return ExtractContainer(run, container);
    });
  } catch (const Interrupted&) {
    // The files finished stay; the run ends below.
  }
  if (progress) progress->Clear();
  if (platform::InterruptRequested()) {
    output.Finish();
    interrupts.EndAsInterrupted();
  }
  return Worse(outcome, NameUnmatchedIncludes(run.Chosen, messages));
}

} // namespace dft
