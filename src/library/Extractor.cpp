#include "dft/Extractor.h"

#include <optional>

#include "failures/UnreadableContainer.h"
#include "formats/ProblemsMet.h"
#include "library/OutputTree.h"
#include "library/RaisedErrors.h"
#include "platform/Paths.h"

namespace dft {

ExtractEvents::~ExtractEvents() = default;
void ExtractEvents::Met(const Entry&) {}
void ExtractEvents::Problem(const Entry&, const dft::Problem&) {}
void ExtractEvents::FileFailed(const Entry&, bool, const std::string&, const WriteFailed&) {}
void ExtractEvents::Written(const Entry&, std::size_t) {}
void ExtractEvents::Done(const Entry&, EntryFate) {}
bool ExtractEvents::Cancelled() { return false; }
void ExtractEvents::Stopped(const Entry&) {}

namespace {

// Raised where a cancel is taken inside a walk's reading, to leave it at
// once; the extraction around it stops there.
struct CancelledInPiece {};

// The folder string of the destination: "" is the current folder; any other
// ends in the separator.
std::string DestinationFolder(const std::string& destination) {
  if (destination.empty()) return std::string(platform::CurrentFolder);
  return destination.back() == platform::FolderSeparator ? destination : destination + platform::FolderSeparator;
}

// One container's extraction, entry by entry.
class ContainerExtraction {
public:
  ContainerExtraction(const ExtractOptions& options, platform::OutputFolder& folder, Selection& chosen, Walk& walk,
                      ExtractEvents& events, std::string below)
      : options_(options), chosen_(chosen), walk_(walk), events_(events), tree_(folder, std::move(below)) {}

  ExtractResult ExtractAll() {
    while (auto entry = walk_.Next()) {
      events_.Met(*entry);
      // An entry without a name is met, and refused.
      if (!chosen_.Meets(*entry)) continue;
      const std::optional<EntryFate> fate = Extract(*entry);
      if (!fate) break;
      result_.Counts.Count(*fate);
      events_.Done(*entry, *fate);
    }
    return result_;
  }

private:
  // The fate of an entry with problems, each told.
  EntryFate Told(const Entry& entry) {
    bool refused = false;
    for (const dft::Problem& problem : entry.Problems) {
      events_.Problem(entry, problem);
      refused = refused || problem.Level == Severity::Refused;
    }
    return refused ? EntryFate::Refused : EntryFate::Damaged;
  }

  EntryFate Refused(const Entry& entry, const dft::Problem& problem) {
    events_.Problem(entry, problem);
    return EntryFate::Refused;
  }

  // The end of the container at an entry that is not written.
  std::nullopt_t Ends(ExtractEnd end) {
    result_.End = end;
    return std::nullopt;
  }

  std::nullopt_t EndsCancelled(const Entry& entry) {
    events_.Stopped(entry);
    return Ends(ExtractEnd::Cancelled);
  }

  void FileFailed(const Entry& entry, bool writing, const Placement& place, const Exception& failure) {
    events_.FileFailed(entry, writing, tree_.PathOf(place), WriteFailed(FailureCode(failure), FailureWords(failure)));
  }

  // None when the container ends at the entry.
  std::optional<EntryFate> Extract(Entry& entry) {
    if (!entry.Problems.empty()) return Told(entry);
    // A stored entry cut short gets no file, as in the tool: its bounds are
    // checked before the file is made.
    if (entry.Kind == EntryKind::Stored) {
      walk_.Measure(entry);
      if (!entry.Problems.empty()) return Told(entry);
    }
    const Placement& place = *entry.Place;
    // The tool makes the folder of every record, also of one it skips.
    if (!tree_.MakeFolders(place)) return Refused(entry, problems::ThroughLink());
    if (entry.Kind == EntryKind::Skipped) return EntryFate::Skipped;
    if (options_.Existing == ExistingFiles::Kept && tree_.Holds(place)) return EntryFate::Skipped;
    if (events_.Cancelled()) return EndsCancelled(entry);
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
      FileFailed(entry, false, place, failure);
      return EntryFate::Failed;
    }
    return Write(entry, file);
  }

  // Writes the entry's bytes to its file and puts the file in place, or
  // drops it: after a failed write, a cancel, and for a damaged entry that
  // gave no byte or is not to be kept. A failed read of the container drops
  // it too, on its way out.
  std::optional<EntryFate> Write(const Entry& entry, std::optional<EntryFile>& file) {
    bool damaged = false;
    std::uint64_t written = 0;
    try {
      walk_.ReadContent(
          [&](std::span<const char> bytes) {
            // Between two pieces the file can still be dropped whole.
            if (events_.Cancelled()) throw CancelledInPiece{};
            file->Write(bytes);
            written += bytes.size();
            events_.Written(entry, bytes.size());
          },
          [&](const dft::Problem& problem) {
            events_.Problem(entry, problem);
            damaged = damaged || problem.Level != Severity::Warning;
          });
      if (damaged && (written == 0 || !options_.KeepDamaged)) {
        file.reset();
        return EntryFate::Damaged;
      }
      file->Commit();
    } catch (const CancelledInPiece&) {
      file.reset();
      return EndsCancelled(entry);
    } catch (const Exception& failure) {
      if (!file->Failed()) throw; // the container's, for the caller
      file.reset();
      FileFailed(entry, true, *entry.Place, failure);
      result_.Counts.Count(EntryFate::Failed);
      events_.Done(entry, EntryFate::Failed);
      return Ends(ExtractEnd::WriteFailed);
    }
    return damaged ? EntryFate::Damaged : EntryFate::Extracted;
  }

  const ExtractOptions& options_;
  Selection& chosen_;
  Walk& walk_;
  ExtractEvents& events_;
  OutputTree tree_;
  ExtractResult result_;
};

} // namespace

struct Extractor::State {
  State(const ExtractOptions& options)
      : Options(options), Folder(DestinationFolder(options.Destination),
                                 options.FollowLinks ? platform::LinksBelow::Followed : platform::LinksBelow::Refused),
        Chosen(options.Include, options.Exclude, options.IgnoreCase) {}

  ExtractOptions Options;
  platform::OutputFolder Folder;
  Selection Chosen;
};

Extractor::Extractor(const ExtractOptions& options) : state_(AsErrors([&] { return std::make_unique<State>(options); })) {}
Extractor::Extractor(Extractor&&) noexcept = default;
Extractor& Extractor::operator=(Extractor&&) noexcept = default;
Extractor::~Extractor() = default;

ExtractResult Extractor::Extract(Walk& walk, ExtractEvents& events, const std::string& below) {
  return AsErrors([&] {
    ContainerExtraction extraction(state_->Options, state_->Folder, state_->Chosen, walk, events, below);
    return extraction.ExtractAll();
  });
}

const Selection& Extractor::Chosen() const { return state_->Chosen; }

} // namespace dft
