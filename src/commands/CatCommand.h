#pragma once

#include "commands/Command.h"
#include "commands/Output.h"
#include "commands/Tally.h"

namespace dft {

// dft cat: writes the named entries' bytes to standard output, in the order
// named, exactly as extraction writes them to their files. Where several
// entries share a path, extraction leaves the last one's bytes (a skipped
// entry writes none): that one is printed. A name no entry has, a skipped
// entry, a refused one or one that cannot be read whole is reported on
// standard error; what extraction would write of a damaged entry is printed.
Outcome RunCat(const Command& command, Output& output);

} // namespace dft
