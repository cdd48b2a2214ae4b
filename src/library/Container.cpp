#include "dft/Container.h"

#include <algorithm>
#include <charconv>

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

struct Container::State {
  std::string Path;
  ContainerFormat Format = ContainerFormat::Arch01;
  std::uint64_t FileSize = 0;
  // The walk that entries' bytes are read through, and the index of the
  // entry it last met; it only goes forward, so an entry before that one is
  // read through a walk opened afresh. None once the listing took it.
  std::unique_ptr<ContainerWalk> Reading;
  std::optional<std::uint64_t> LastMet;
  std::optional<std::vector<Entry>> Listed;

  // The reading walk, standing at the entry of the index.
  ContainerWalk& WalkAt(std::uint64_t index) {
    if (!Reading || (LastMet && *LastMet >= index)) {
      Reading = OpenWalk(Path, Format, Path);
      LastMet.reset();
    }
    while (auto entry = Reading->Next()) {
      LastMet = entry->Index;
      if (entry->Index == index) return *Reading;
    }
    throw EUnreadableContainer("not-found", "#" + std::to_string(index) + ": no such entry");
  }

  // Forgets the reading walk, which stands where no entry begins once a
  // reading stopped before its end.
  void ForgetReading() {
    Reading.reset();
    LastMet.reset();
  }

  std::vector<Problem> ReadInPieces(const Entry& entry, const PieceSink& take) {
    if (!entry.Problems.empty()) return entry.Problems;
    try {
      return AsErrors([&] {
        std::vector<Problem> met;
        WalkAt(entry.Index).ReadContent(take, [&](const Problem& problem) { met.push_back(problem); });
        return met;
      });
    } catch (...) {
      ForgetReading();
      throw;
    }
  }
};

Container::Container(std::unique_ptr<State> state) : state_(std::move(state)) {}
Container::Container(Container&&) noexcept = default;
Container& Container::operator=(Container&&) noexcept = default;
Container::~Container() = default;

Container Container::Open(const std::string& path, std::optional<ContainerFormat> format) {
  return AsErrors([&] {
    auto state = std::make_unique<State>();
    state->Reading = OpenDetected(path, format, path);
    state->Path = path;
    state->Format = state->Reading->Format();
    state->FileSize = state->Reading->Size();
    return Container(std::move(state));
  });
}

const std::string& Container::Path() const { return state_->Path; }
ContainerFormat Container::Format() const { return state_->Format; }
std::uint64_t Container::FileSize() const { return state_->FileSize; }

const std::vector<Entry>& Container::Entries() {
  if (!state_->Listed) {
    AsErrors([&] {
      // The walk Open made, while nothing was read through it, so that the
      // tables are not read twice.
      const auto walk =
          state_->Reading && !state_->LastMet ? std::move(state_->Reading) : OpenWalk(state_->Path, state_->Format, state_->Path);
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
  const auto last = std::find_if(entries.rbegin(), entries.rend(), [&](const Entry& entry) { return entry.Path == name; });
  if (last == entries.rend()) throw NotFound("not-found", std::string(name) + ": no such entry");
  return *last;
}

std::vector<Problem> Container::ReadInPieces(const Entry& entry, const PieceSink& take) {
  return state_->ReadInPieces(entry, take);
}

EntryReader Container::OpenEntry(const Entry& entry) {
  State* state = state_.get();
  return EntryReader([state, entry](const PieceSink& take) { return state->ReadInPieces(entry, take); });
}

std::string Container::Read(const Entry& entry) {
  if (entry.Kind == EntryKind::Skipped)
    throw UsageError("skipped", EntryLabel(entry) + ": not extracted: packing method " + std::to_string(entry.Method));
  std::string bytes;
  const std::vector<Problem> problems =
      ReadInPieces(entry, [&](std::span<const char> piece) { bytes.append(piece.data(), piece.size()); });
  for (const Problem& problem : problems) {
    if (problem.Level == Severity::Refused) throw RefusedName(problem.Code, ProblemWords(entry, problem));
    if (problem.Level == Severity::Damaged) throw Damaged(problem.Code, ProblemWords(entry, problem), std::move(bytes));
  }
  return bytes;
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
