#include "commands/ExtractCommand.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "commands/ContainerFolders.h"
#include "commands/ContainerGuard.h"
#include "commands/EscapedName.h"
#include "commands/ProgressLine.h"
#include "commands/TextFormat.h"
#include "commands/UnmatchedIncludes.h"
#include "dft/Extractor.h"
#include "frontend/FolderRule.h"
#include "platform/Files.h"
#include "platform/Interrupts.h"
#include "platform/Paths.h"

namespace dft {

namespace {

// What the whole run shares.
struct Run {
  const Command& Asked;
  Extractor& Writer;
  ContainerFolders Folders; // with --into-folder-per-container
  ProgressLine* Progress;   // none when no progress is shown
  std::size_t Position = 0; // of the container under way in the run, from 1
  Output& Messages;
};

// Thrown when an interrupt stopped a container's extraction, or came
// between two containers: the run stops there. It is no failure: nothing
// failed, and no guard is to report it.
struct Interrupted {};

// What dft extract says, and shows, of one container's extraction.
class ExtractMessages final : public ExtractEvents {
public:
  ExtractMessages(Run& run, const std::string& container, Walk& walk) : run_(run), container_(container), walk_(walk) {}

  void Met(const Entry& entry) override {
    if (run_.Progress && run_.Progress->DueAtEntry(entry)) run_.Progress->Show(walk_.Position());
  }

  void Problem(const Entry& entry, const dft::Problem& problem) override {
    run_.Messages.ErrorLine(ProblemLine(container_, entry, problem));
  }

  void FileFailed(const Entry& entry, bool writing, const std::string& path, const WriteFailed& failure) override {
    run_.Messages.ErrorLine(
        MessageLine(container_, EntryLabel(entry),
                    std::string(writing ? "cannot write " : "cannot create ") + EscapedName(path) + ": " + failure.what()));
  }

  void Written(const Entry&, std::size_t bytes) override {
    if (run_.Progress && run_.Progress->DueAfter(bytes)) run_.Progress->Show(walk_.Position());
  }

  bool Cancelled() override { return platform::InterruptRequested(); }

  void Stopped(const Entry& entry) override {
    run_.Messages.ErrorLine(MessageLine(container_, EntryLabel(entry), "interrupted: not written"));
  }

private:
  Run& run_;
  const std::string& container_;
  Walk& walk_;
};

Outcome ExtractContainer(Run& run, const std::string& container) {
  if (platform::InterruptRequested()) throw Interrupted{};
  Walk walk = OpenContainer(container, run.Asked.Format);
  // A container that cannot be read takes no folder.
  const std::string below = run.Asked.FolderPerContainer ? run.Folders.Claim(container) : std::string();
  if (run.Progress) run.Progress->Begin(container, walk.Size(), run.Position);
  ExtractMessages messages(run, container, walk);
  const ExtractResult result = run.Writer.Extract(walk, messages, below);
  // After an interrupt, the summary tells how far the container came.
  if (run.Asked.Verbose) run.Messages.ErrorLine(ExtractSummaryLine(container, result.Counts));
  switch (result.End) {
  case ExtractEnd::Walked: return result.Counts.Faulty() ? Outcome::Faulty : Outcome::Clean;
  case ExtractEnd::WriteFailed: return Outcome::Unreadable;
  case ExtractEnd::Cancelled: break;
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
  Extractor writer({.Destination = outputFolder,
                    .Include = command.Includes,
                    .Exclude = command.Excludes,
                    .IgnoreCase = command.IgnoreCase,
                    .Existing = command.SkipExisting ? ExistingFiles::Kept : ExistingFiles::Replaced,
                    .KeepDamaged = !command.DiscardDamaged,
                    .FollowLinks = command.FollowLinks});
  Run run{.Asked = command,
          .Writer = writer,
          .Folders = ContainerFolders(outputFolder),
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
  return Worse(outcome, NameUnmatchedIncludes(writer.Chosen(), messages));
}

} // namespace dft
