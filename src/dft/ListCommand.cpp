/*
 * Lists containers one after another: the entries that the selection accepts each go from the walk
 * through measuring and totals to an output line, and JSON closes a container with one object that
 * holds the totals. One selection serves the whole run, so unmatched includes can be named only
 * after the last container.
 */
#include "dft/ListCommand.h"

#include "dft/ContainerGuard.h"
#include "dft/EscapedName.h"
#include "dft/JsonFormat.h"
#include "dft/ListingTotals.h"
#include "dft/Selection.h"
#include "dft/TextFormat.h"

namespace {

Outcome ListContainer(const Command& command, const std::string& container, Selection& chosen, bool& headingsBefore,
                      Output& output) {
  // Opened before the heading is written, so a container that raises here leaves no heading and no
  // empty line behind.
  const auto walk = OpenContainer(container, command.Format);
  if (!command.Json && command.Containers.size() > 1) {
    // As ls does for several folders: an empty line between the listings.
    if (headingsBefore) output.Line("");
    output.Line(EscapedName(container) + ":");
    headingsBefore = true;
  }
  Tally tally;
  ListingTotals totals;
  while (auto entry = walk->Next()) {
    if (!chosen.Meets(*entry)) continue;
    tally.BeginEntry();
    // Measured ahead of the totals and the line, which both read the entry.
    if (entry->Problems.empty()) walk->Measure(*entry);
    totals.Add(*entry);
    // JSON lists also an entry without a name, by its index.
    if (command.Json) {
      output.Line(EntryJson(container, *entry));
    } else if (entry->Path) {
      output.Line(ListingLine(*entry));
    }
    // Problems go to standard error in JSON too, so standard output keeps to JSON objects.
    for (const Problem& problem : entry->Problems) {
      tally.Note(problem);
      output.ErrorLine(ProblemLine(container, *entry, problem));
    }
  }
  if (command.Json) output.Line(ContainerJson(container, walk->Format(), walk->Size(), totals));
  return tally.Result();
}

} // namespace

Outcome RunList(const Command& command, Output& output) {
  bool headingsBefore = false;
  Selection chosen(command.Includes, command.Excludes, LetterCaseOf(command.IgnoreCase));
  const Outcome outcome = ForEachContainer(command, output, command.Json, [&](const std::string& container) {
    return ListContainer(command, container, chosen, headingsBefore, output);
  });
  return Worse(outcome, NameUnmatchedIncludes(chosen, output));
}
