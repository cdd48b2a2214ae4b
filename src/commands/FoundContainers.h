#pragma once

#include <string>
#include <vector>

#include "commands/Command.h"
#include "commands/Output.h"
#include "commands/Tally.h"

namespace dft {

// The containers of a run with --recursive: each container given that is a
// folder stands for the containers below it, found in it and in every folder
// below it (not through a symbolic link to a folder, which may lead out of
// the tree or round in a circle). A file is a container when its name ends
// in the extension of a format (".arch01", ".bndl", any letter case; of
// the one format given with --format), or, with --name, when its name
// matches one of those patterns. The containers of one folder come in the
// byte order of their paths, the same on every run; a container that is no
// folder stays as given.
//
// A folder that holds no container is named on standard error, "dft:
// FOLDER: no container below it", and makes outcome Faulty.
std::vector<std::string> FoundContainers(const Command& command, Output& messages, Outcome& outcome);

} // namespace dft
