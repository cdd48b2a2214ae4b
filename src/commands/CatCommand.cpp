#include "commands/CatCommand.h"

#include <functional>
#include <map>

#include "commands/ContainerGuard.h"
#include "commands/TextFormat.h"
#include "commands/UnmatchedIncludes.h"

namespace dft {

namespace {

// The entries of one path that decide what cat prints.
struct Candidates {
  std::optional<Entry> Written; // the last entry that extraction writes, or refuses
  std::optional<Entry> Skipped; // the last skipped entry

  void Consider(const Entry& entry) { (entry.Kind == EntryKind::Skipped ? Skipped : Written) = entry; }
};

// The index that "#" and digits name, as messages name an entry.
std::optional<std::uint64_t> IndexNamed(const std::string& name) {
  if (name.size() < 2 || name.size() > 20 || name[0] != '#') return std::nullopt;
  std::uint64_t index = 0;
  for (const char digit : std::string_view(name).substr(1)) {
    if (digit < '0' || digit > '9' || index > (UINT64_MAX - 9) / 10) return std::nullopt;
    index = index * 10 + static_cast<std::uint64_t>(digit - '0');
  }
  return index;
}

// What one name given to cat found in the container: the entries of that
// path; else the entry of that index ("#3"); else the paths that the name
// matches as a pattern, in the container's order.
class NameFound {
public:
  // matches: whether the name, as a pattern, takes a path.
  NameFound(std::string name, std::function<bool(const std::string&)> matches)
      : name_(std::move(name)), index_(IndexNamed(name_)), matches_(std::move(matches)) {}
  // The includes: a name that is patterns only, and says nothing when it
  // finds nothing (the includes that took nothing are named at the end).
  explicit NameFound(std::function<bool(const std::string&)> matches) : matches_(std::move(matches)), patternsOnly_(true) {}

  void Meet(const Entry& entry) {
    if (index_ == entry.Index) atIndex_.Consider(entry);
    if (!entry.Path) return;
    if (!patternsOnly_ && *entry.Path == name_) exact_.Consider(entry);
    if (!matches_(*entry.Path)) return;
    const auto [candidates, isNew] = byPath_.try_emplace(*entry.Path);
    if (isNew) paths_.push_back(*entry.Path);
    candidates->second.Consider(entry);
  }

  // Each path to print, with its candidates; the name alone, without any,
  // when it found nothing.
  std::vector<std::pair<std::string, Candidates>> Chosen() const {
    if (exact_.Written || exact_.Skipped) return {{name_, exact_}};
    if (atIndex_.Written || atIndex_.Skipped) return {{name_, atIndex_}};
    std::vector<std::pair<std::string, Candidates>> chosen;
    // A path whose entries are all skipped was not asked for by name: it is
    // left out, as extraction leaves it out.
    for (const std::string& path : paths_)
      if (byPath_.at(path).Written) chosen.emplace_back(path, byPath_.at(path));
    if (chosen.empty() && !patternsOnly_) chosen.emplace_back(name_, Candidates{});
    return chosen;
  }

private:
  std::string name_;
  std::optional<std::uint64_t> index_;
  std::function<bool(const std::string&)> matches_;
  bool patternsOnly_ = false;
  Candidates exact_, atIndex_;
  std::vector<std::string> paths_;
  std::map<std::string, Candidates> byPath_;
};

// Reads the entries to print through one walk as long as they come in the
// container's order, and through a fresh one when an entry lies behind:
// bundles and banks are read front to back.
class ForwardReading {
public:
  ForwardReading(const Command& command, const std::string& container) : command_(command), container_(container) {}

  void Read(const Entry& chosen, const PieceSink& take, const ProblemSink& note) {
    if (!walk_ || !lastIndex_ || *lastIndex_ >= chosen.Index) {
      walk_.emplace(OpenContainer(container_, command_.Format));
      lastIndex_.reset();
    }
    while (const auto entry = walk_->Next()) {
      lastIndex_ = entry->Index;
      if (entry->Index != chosen.Index) continue;
      walk_->ReadContent(take, note);
      return;
    }
  }

private:
  const Command& command_;
  const std::string& container_;
  std::optional<Walk> walk_;
  std::optional<std::uint64_t> lastIndex_; // of the entry the walk met last
};

class EntryPrinter {
public:
  EntryPrinter(const Command& command, const std::string& container, Output& output)
      : container_(container), output_(output), reader_(command, container) {}

  Outcome Print(const std::string& name, const Candidates& candidates) {
    if (!candidates.Written) {
      const std::string what =
          candidates.Skipped ? "not extracted: packing method " + std::to_string(candidates.Skipped->Method) : "no such entry";
      output_.ErrorLine(MessageLine(container_, name, what));
      return Outcome::Faulty;
    }
    const Entry& chosen = *candidates.Written;
    Outcome outcome = Outcome::Clean;
    const auto report = [&](const Problem& problem) {
      output_.ErrorLine(ProblemLine(container_, chosen, problem));
      if (problem.Level != Severity::Warning) outcome = Outcome::Faulty;
    };
    // A name refused for extraction is no reason not to print: cat writes
    // no path.
    for (const Problem& problem : chosen.Problems)
      if (problem.Level != Severity::Refused) report(problem);
    if (outcome != Outcome::Clean) return outcome;
    reader_.Read(
        chosen,
        [this](std::span<const char> bytes) {
          output_.Write({bytes.data(), bytes.size()});
        },
        report);
    return outcome;
  }

private:
  const std::string& container_;
  Output& output_;
  ForwardReading reader_;
};

} // namespace

Outcome RunCat(const Command& command, Output& output) {
  Selection included(command.Includes, {}, command.IgnoreCase);
  Selection kept({}, command.Excludes, command.IgnoreCase);
  const Outcome outcome = ForEachContainer(command, output, false, [&](const std::string& container) {
    std::vector<NameFound> names;
    for (const std::string& name : command.Entries)
      names.emplace_back(
          name, [pattern = std::make_shared<Selection>(std::vector{name}, std::vector<std::string>{}, command.IgnoreCase)](
                    const std::string& path) { return pattern->Takes(path); });
    if (!command.Includes.empty()) names.emplace_back([&](const std::string& path) { return included.Takes(path); });
    // One walk finds what every name stands for.
    Walk walk = OpenContainer(container, command.Format);
    while (const auto entry = walk.Next()) {
      if (entry->Path && !kept.Takes(*entry->Path)) continue;
      for (NameFound& name : names)
        name.Meet(*entry);
    }
    EntryPrinter printer(command, container, output);
    Outcome printed = Outcome::Clean;
    for (const NameFound& name : names)
      for (const auto& [path, candidates] : name.Chosen())
        printed = Worse(printed, printer.Print(path, candidates));
    return printed;
  });
  return Worse(outcome, NameUnmatchedIncludes(included, output));
}

} // namespace dft
