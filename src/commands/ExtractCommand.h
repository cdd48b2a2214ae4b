#pragma once

#include "commands/Command.h"
#include "commands/Output.h"
#include "commands/Tally.h"

namespace dft {

// dft extract: writes the entries of each container that the selection takes
// to files below the output folder, with the paths and bytes the three tools
// give them, and goes on past whatever one entry or one container meets.
// Messages go to standard error: each problem (ProblemLine), each file that
// cannot be created or written, each include that matched no entry; with
// --verbose a summary line per container (ExtractSummaryLine). A progress
// line is drawn on standard error where it is a terminal, or with
// --progress. Standard output stays empty.
//
// An interrupt (Ctrl+C, SIGTERM, SIGHUP) is taken between two pieces of
// writing: the file under way is dropped, the entries before it stay, and
// the process ends as the interrupt would have ended it, without returning.
Outcome RunExtract(const Command& command, Output& output);

} // namespace dft
