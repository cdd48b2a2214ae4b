#pragma once

#include "commands/Command.h"
#include "commands/Output.h"
#include "commands/Tally.h"

namespace dft {

// dft list: one line per entry of each container, in the container's order,
// as each entry is met; as text (ListingLine, with a "CONTAINER:" line ahead
// of each container's entries when several are given) or as JSON Lines
// (EntryJson). An entry whose name is not known is not listed. What the
// walk finds wrong goes to standard error as problem lines, in both forms.
Outcome RunList(const Command& command, Output& output);

} // namespace dft
