#pragma once

#include "commands/Command.h"
#include "commands/Output.h"
#include "commands/Tally.h"

namespace dft {

// dft test: reads and decodes every entry of each container as extraction
// would, writing nothing, and goes on past a fault wherever the layout tells
// where the next entry is. Each problem is a line on standard error
// (ProblemLine), each container ends with a summary line on standard output
// (SummaryLine); with --json, problems, summaries and unreadable containers
// are JSON Lines on standard output (ProblemJson, SummaryJson, FailureJson).
Outcome RunTest(const Command& command, Output& output);

} // namespace dft
