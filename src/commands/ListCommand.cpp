#include "commands/ListCommand.h"

#include "commands/ContainerGuard.h"
#include "commands/EscapedName.h"
#include "commands/JsonFormat.h"
#include "commands/ListingTotals.h"
#include "commands/TextFormat.h"
#include "commands/UnmatchedIncludes.h"

namespace dft {

namespace {

// What the listing of a run keeps from one container to the next.
struct RunListing {
  bool HeadingsBefore = false;
  ListingTotals Totals; // over every container listed
  std::size_t Containers = 0;
};

Outcome ListContainer(const Command& command, const std::string& container, Selection& chosen, RunListing& run, Output& output) {
  Walk walk = OpenContainer(container, command.Format);
  const ListingStyle style{.Long = command.Long, .HumanReadable = command.HumanReadable};
  if (!command.Json && command.Containers.size() > 1) {
    // As ls does for several folders: an empty line between the listings.
    if (run.HeadingsBefore) output.Line("");
    output.Line(EscapedName(container) + ":");
    run.HeadingsBefore = true;
  }
  if (!command.Json) output.Line(ListingHeader(style));
  Tally tally;
  ListingTotals totals;
  while (auto entry = walk.Next()) {
    if (!chosen.Meets(*entry)) continue;
    tally.BeginEntry();
    if (entry->Problems.empty()) walk.Measure(*entry);
    totals.Add(*entry);
    // An entry without a name is listed too, by its index.
    output.Line(command.Json ? EntryJson(container, *entry) : ListingLine(*entry, style));
    // With --json the problems are records among the entries, as test writes them.
    for (const Problem& problem : entry->Problems) {
      tally.Note(problem);
      if (command.Json) {
        output.Line(ProblemJson(container, *entry, problem));
      } else {
        output.ErrorLine(ProblemLine(container, *entry, problem));
      }
    }
  }
  if (command.Json) {
    output.Line(ContainerJson(container, walk.Format(), walk.Size(), totals));
  } else {
    output.Line(ListingTotalsLine(totals, 1, style));
  }
  run.Totals.Add(totals);
  ++run.Containers;
  return tally.Result();
}

} // namespace

Outcome RunList(const Command& command, Output& output) {
  RunListing run;
  Selection chosen(command.Includes, command.Excludes, command.IgnoreCase);
  const Outcome outcome = ForEachContainer(command, output, command.Json, [&](const std::string& container) {
    return ListContainer(command, container, chosen, run, output);
  });
  // A grand total, as unzip gives one, for the containers listed.
  if (!command.Json && run.Containers > 1) {
    output.Line("");
    output.Line(ListingTotalsLine(run.Totals, run.Containers, {.Long = command.Long, .HumanReadable = command.HumanReadable}));
  }
  return Worse(outcome, NameUnmatchedIncludes(chosen, output));
}

} // namespace dft
