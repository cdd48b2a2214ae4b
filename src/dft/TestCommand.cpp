#include "dft/TestCommand.h"

#include "dft/ContainerGuard.h"
#include "dft/JsonFormat.h"
#include "dft/TextFormat.h"

namespace {

Outcome TestContainer(const Command& command, const std::string& container, Output& output) {
  const auto walk = OpenContainer(container, command.Format);
  Tally tally;
  while (const auto entry = walk->Next()) {
    tally.BeginEntry();
    const auto report = [&](const Problem& problem) {
      tally.Note(problem);
      if (command.Json) {
        output.Line(ProblemJson(container, *entry, problem));
      } else {
        output.ErrorLine(ProblemLine(container, *entry, problem));
      }
    };
    for (const Problem& problem : entry->Problems)
      report(problem);
    // The bytes are decoded and dropped: a check needs no more memory than
    // extraction, and keeps none of them.
    if (entry->Problems.empty()) walk->ReadContent([](std::span<const char>) {}, report);
  }
  output.Line(command.Json ? SummaryJson(container, tally) : SummaryLine(container, tally));
  return tally.Result();
}

} // namespace

Outcome RunTest(const Command& command, Output& output) {
  return ForEachContainer(command, output, command.Json,
                          [&](const std::string& container) { return TestContainer(command, container, output); });
}
