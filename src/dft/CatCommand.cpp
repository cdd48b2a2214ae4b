/*
 * Prints entries of one container by path, in two passes. The first walk collects the candidates
 * for all the names at once; then each name, in the order asked, opens the container again and
 * reads on to the chosen entry to stream its content. Problems go to the error output, and the
 * outcomes of the names are merged with Worse.
 */
#include "dft/CatCommand.h"

#include <map>

#include "dft/ContainerGuard.h"
#include "dft/TextFormat.h"

namespace {

// The entries of one path that decide what cat prints.
struct Candidates {
  std::optional<Entry> Written; // the last entry that extraction writes, or refuses
  std::optional<Entry> Skipped; // the last skipped entry
};

// One walk over the container for all the names asked.
std::map<std::string, Candidates> FindEntries(ContainerWalk& walk, const std::vector<std::string>& names) {
  std::map<std::string, Candidates> found;
  // Every name gets a place beforehand: this marks the paths worth keeping and lets RunCat use
  // at() for each name. A name given twice shares one place.
  for (const std::string& name : names)
    found[name] = {};
  // A later entry overwrites an earlier one of the same path: of two written entries at indexes 2
  // and 7, 7 stays.
  while (auto entry = walk.Next()) {
    if (!entry->Path) continue;
    const auto candidates = found.find(*entry->Path);
    if (candidates == found.end()) continue;
    (entry->Kind == EntryKind::Skipped ? candidates->second.Skipped : candidates->second.Written) = std::move(*entry);
  }
  return found;
}

class EntryPrinter {
public:
  EntryPrinter(const Command& command, const std::string& container, Output& output)
      : command_(command), container_(container), output_(output) {}

  Outcome Print(const std::string& name, const Candidates& candidates) {
    // A skipped entry matters only when no other kind has its path, even if the skipped one comes
    // later.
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
    for (const Problem& problem : chosen.Problems)
      report(problem);
    // Problems that came with the entry keep its content from being read; if all are warnings, the
    // outcome is still Clean.
    if (!chosen.Problems.empty()) return outcome;
    // A fresh walk to the entry: bundles and banks are read front to back.
    const auto walk = OpenContainer(container_, command_.Format);
    while (const auto entry = walk->Next()) {
      // Compared by index, since a path can occur more than once.
      if (entry->Index != chosen.Index) continue;
      walk->ReadContent([this](std::span<const char> bytes) { output_.Write({bytes.data(), bytes.size()}); }, report);
      break;
    }
    return outcome;
  }

private:
  const Command& command_;
  const std::string& container_;
  Output& output_;
};

} // namespace

Outcome RunCat(const Command& command, Output& output) {
  return ForEachContainer(command, output, false, [&](const std::string& container) {
    const auto found = FindEntries(*OpenContainer(container, command.Format), command.Entries);
    EntryPrinter printer(command, container, output);
    Outcome outcome = Outcome::Clean;
    for (const std::string& name : command.Entries)
      outcome = Worse(outcome, printer.Print(name, found.at(name)));
    return outcome;
  });
}
