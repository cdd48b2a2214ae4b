#include "dft/Container.h"

#include <algorithm>
#include <charconv>
#include <mutex>

#include "failures/UnreadableContainer.h"
#include "formats/ContainerWalk.h"
#include "library/RaisedErrors.h"

namespace dft {

namespace {

// The words of an entry's problem in an Error: the entry as messages name
// it, then the problem as dft words it.
std::string ProblemWords(const Entry& entry, const Problem& problem) {
  return EntryLabel(entry) + ": " + (problem.Level == Severity::Refused ? "refused: " : "") + problem.Message;
}

// The index that "#INDEX" names; none for any other name.
std::optional<std::uint64_t> IndexNamed(std::string_view name) {
  if (name.size() < 2 || name.front() != '#') return std::nullopt;
  std::uint64_t index = 0;
  const auto [end, error] = std::from_chars(name.data() + 1, name.data() + name.size(), index);
  if (error != std::errc() || end != name.data() + name.size()) return std::nullopt;
  return index;
}

} // namespace

// A walk that entries' bytes are read through, and the index of the entry
// it last met: it only goes forward.
struct ReadingWalk {
  std::unique_ptr<ContainerWalk> Entries;
  std::optional<std::uint64_t> LastMet;

  // Stands at the entry of the index, which lies ahead.
  ContainerWalk& At(std::uint64_t index) {
    while (auto entry = Entries->Next()) {
      LastMet = entry->Index;
      if (entry->Index == index) return *Entries;
    }
    throw EUnreadableContainer("not-found", "#" + std::to_string(index) + ": no such entry");
  }
};

// Walks kept for reading after their last read; each has its file open, and
// an archive's its inflation workers.
constexpr std::size_t IdleWalksKept = 4;

struct Container::State {
  std::string Path;
  ContainerFormat Format = ContainerFormat::Arch01;
  std::uint64_t FileSize = 0;

  // Guards the listing's making and the idle walks: readings on several
  // threads each take a walk of their own.
  std::mutex Lock;
  std::optional<std::vector<Entry>> Listed;
  std::vector<ReadingWalk> Idle;

  // An idle walk that has not gone past the index, the nearest to it; or a
  // walk opened afresh.
  ReadingWalk TakeWalkFor(std::uint64_t index) {
    {
      const std::lock_guard lock(Lock);
      auto nearest = Idle.end();
      for (auto walk = Idle.begin(); walk != Idle.end(); ++walk) {
        if (walk->LastMet && *walk->LastMet >= index) continue;
        if (nearest == Idle.end() || walk->LastMet > nearest->LastMet) nearest = walk;
      }
      if (nearest != Idle.end()) {
        ReadingWalk taken = std::move(*nearest);
        Idle.erase(nearest);
        return taken;
      }
    }
    return ReadingWalk{.Entries = OpenWalk(Path, Format, Path)};
  }

  // Keeps a walk that read its entry to the end for the next reading; the
  // one that has gone least far goes when too many are kept.
  void GiveBack(ReadingWalk walk) {
    const std::lock_guard lock(Lock);
    Idle.push_back(std::move(walk));
    if (Idle.size() > IdleWalksKept)
      Idle.erase(std::min_element(Idle.begin(), Idle.end(),
                                  [](const ReadingWalk& a, const ReadingWalk& b) { return a.LastMet < b.LastMet; }));
  }

  // A reading that stopped before its end leaves its walk where no entry
  // begins: the walk is dropped.
  std::vector<Problem> ReadInPieces(const Entry& entry, const PieceSink& take) {
    if (!entry.Problems.empty()) return entry.Problems;
    return AsErrors([&] {
      ReadingWalk walk = TakeWalkFor(entry.Index);
      std::vector<Problem> met;
      walk.At(entry.Index).ReadContent(take, [&](const Problem& problem) { met.push_back(problem); });
      GiveBack(std::move(walk));
      return met;
    });
  }
};

Container::Container(std::unique_ptr<State> state) : state_(std::move(state)) {}
Container::Container(Container&&) noexcept = default;
Container& Container::operator=(Container&&) noexcept = default;
Container::~Container() = default;

Container Container::Open(const std::string& path, std::optional<ContainerFormat> format) {
  return AsErrors([&] {
    auto state = std::make_unique<State>();
    ReadingWalk first{.Entries = OpenDetected(path, format, path)};
    state->Path = path;
    state->Format = first.Entries->Format();
    state->FileSize = first.Entries->Size();
    state->Idle.push_back(std::move(first));
    return Container(std::move(state));
  });
}

void Container::CloseIdleHandles() {
  const std::lock_guard lock(state_->Lock);
  state_->Idle.clear();
}

const std::string& Container::Path() const { return state_->Path; }
ContainerFormat Container::Format() const { return state_->Format; }
std::uint64_t Container::FileSize() const { return state_->FileSize; }

const std::vector<Entry>& Container::Entries() {
  const std::lock_guard lock(state_->Lock);
  if (!state_->Listed) {
    AsErrors([&] {
      // The walk Open made, while nothing was read through it, so that the
      // tables are not read twice.
      std::vector<ReadingWalk>& idle = state_->Idle;
      const auto untouched = std::find_if(idle.begin(), idle.end(), [](const ReadingWalk& walk) { return !walk.LastMet; });
      std::unique_ptr<ContainerWalk> walk;
      if (untouched != idle.end()) {
        walk = std::move(untouched->Entries);
        idle.erase(untouched);
      } else {
        walk = OpenWalk(state_->Path, state_->Format, state_->Path);
      }
      std::vector<Entry> entries;
      while (auto entry = walk->Next()) {
        if (entry->Problems.empty()) walk->Measure(*entry);
        entries.push_back(std::move(*entry));
      }
      state_->Listed = std::move(entries);
    });
  }
  return *state_->Listed;
}

const Entry& Container::Find(std::string_view name) {
  const std::vector<Entry>& entries = Entries();
  if (const auto index = IndexNamed(name); index && *index < entries.size()) return entries[static_cast<std::size_t>(*index)];
  // Extraction leaves the bytes of the last entry of the path that it
  // writes: one it skips or refuses leaves those of an earlier one.
  const auto written = [](const Entry& entry) {
    return entry.Kind != EntryKind::Skipped &&
           std::none_of(entry.Problems.begin(), entry.Problems.end(),
                        [](const Problem& problem) { return problem.Level == Severity::Refused; });
  };
  const auto last = std::find_if(entries.rbegin(), entries.rend(), [&](const Entry& entry) { return entry.Path == name; });
  if (last == entries.rend()) throw NotFound("not-found", std::string(name) + ": no such entry");
  const auto lastWritten =
      std::find_if(last, entries.rend(), [&](const Entry& entry) { return entry.Path == name && written(entry); });
  return lastWritten == entries.rend() ? *last : *lastWritten;
}

std::vector<Problem> Container::ReadInPieces(const Entry& entry, const PieceSink& take) {
  return state_->ReadInPieces(entry, take);
}

EntryReader Container::OpenEntry(const Entry& entry) {
  State* state = state_.get();
  return EntryReader([state, entry](const PieceSink& take) { return state->ReadInPieces(entry, take); });
}

std::string Container::Read(const Entry& entry) {
  RequireReadable(entry);
  std::string bytes;
  const std::vector<Problem> problems =
      ReadInPieces(entry, [&](std::span<const char> piece) { bytes.append(piece.data(), piece.size()); });
  RaiseProblems(entry, problems, std::move(bytes)); // moved only into a Damaged raised
  return bytes;
}

void Container::RequireReadable(const Entry& entry) {
  if (entry.Kind == EntryKind::Skipped)
    throw UsageError("skipped", EntryLabel(entry) + ": not extracted: packing method " + std::to_string(entry.Method));
}

void Container::RaiseProblems(const Entry& entry, const std::vector<Problem>& problems, std::string&& bytes) {
  for (const Problem& problem : problems) {
    if (problem.Level == Severity::Refused) throw RefusedName(problem.Code, ProblemWords(entry, problem));
    if (problem.Level == Severity::Damaged) throw Damaged(problem.Code, ProblemWords(entry, problem), std::move(bytes));
  }
}

ExtractResult Container::Extract(const ExtractOptions& options, ExtractEvents& events) {
  Extractor extractor(options);
  Walk walk = Walk::Open(state_->Path, state_->Format);
  return extractor.Extract(walk, events);
}

ExtractResult Container::Extract(const ExtractOptions& options) {
  ExtractEvents none;
  return Extract(options, none);
}

std::vector<Problem> Container::Test(const Entry& entry) {
  return ReadInPieces(entry, [](std::span<const char>) {});
}

} // namespace dft
