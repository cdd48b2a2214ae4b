#pragma once

#include "commands/Command.h"
#include "commands/Output.h"
#include "commands/Tally.h"

namespace dft {

// dft serve: the containers given, each folder standing for the containers
// below it, served to a browser until the process is ended. Prints the
// page's address, and whether only this machine reaches it.
Outcome RunServe(const Command& command, Output& output);

} // namespace dft
