#include "dft/TestCommand.h"

#include <memory>

#include "dft/ContainerGuard.h"
#include "dft/Digest.h"
#include "dft/JsonFormat.h"
#include "dft/ListingTotals.h"
#include "dft/Manifest.h"
#include "dft/Selection.h"
#include "dft/TextFormat.h"

namespace {

// The checksum of an entry's bytes as they are read, for its manifest line.
class EntryChecksum {
public:
  EntryChecksum(const Command& command, Manifest* manifest, const Entry& entry) : manifest_(manifest), entry_(entry) {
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
      manifest_->Drop(entry_.Place->File);
    } else if (digest_) {
      manifest_->Add(entry_.Place->File, digest_->Hex());
    }
  }

private:
  Manifest* manifest_;
  const Entry& entry_;
  std::unique_ptr<Digest> digest_; // none for an entry that extraction writes no file for
};

Outcome TestContainer(const Command& command, const std::string& container, Selection& chosen, Manifest* manifest,
                      Output& output) {
  const auto walk = OpenContainer(container, command.Format);
  Tally tally;
  ListingTotals totals; // as the layout tells them, without decoding
  while (const auto entry = walk->Next()) {
    if (!chosen.Meets(*entry)) continue;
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
    EntryChecksum checksum(command, manifest, *entry);
    // The bytes are decoded and dropped: a check needs no more memory than
    // extraction, and keeps none of them.
    if (entry->Problems.empty()) walk->ReadContent([&](std::span<const char> bytes) { checksum.Add(bytes); }, report);
    checksum.Finish(faulty);
  }
  if (command.Json) {
    output.Line(ContainerJson(container, walk->Format(), walk->Size(), totals));
    output.Line(SummaryJson(container, tally));
  } else if (manifest) {
    // Standard output holds the manifest alone, for the checksum program.
    output.ErrorLine(SummaryLine(container, tally));
  } else {
    output.Line(SummaryLine(container, tally));
  }
  return tally.Result();
}

} // namespace

Outcome RunTest(const Command& command, Output& output) {
  std::optional<Manifest> manifest;
  if (command.Manifest) manifest.emplace();
  Selection chosen(command.Includes, command.Excludes, LetterCaseOf(command.IgnoreCase));
  const Outcome outcome = ForEachContainer(command, output, command.Json, [&](const std::string& container) {
    return TestContainer(command, container, chosen, manifest ? &*manifest : nullptr, output);
  });
  // Entries of a later container replace files of an earlier one's, as in
  // extraction: the lines are known at the end of the run.
  if (manifest)
    for (const std::string& line : manifest->TakeLines())
      output.Line(line);
  return Worse(outcome, NameUnmatchedIncludes(chosen, output));
}
