#pragma once

#include "commands/Output.h"
#include "commands/Tally.h"
#include "dft/Selection.h"

namespace dft {

// Names each include that matched no entry of the run on standard error,
// "dft: --include PATTERN: matched no entry", as tar names a member not
// found: Faulty when there is one.
Outcome NameUnmatchedIncludes(const Selection& selection, Output& messages);

} // namespace dft
