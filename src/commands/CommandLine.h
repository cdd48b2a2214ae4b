#pragma once

#include <optional>
#include <string>
#include <vector>

#include "commands/Command.h"
#include "commands/Output.h"

namespace dft {

// dft's command line:
//   dft list [--json] [--format arch01|bndl|bank] CONTAINER...
//   dft test [--json | --manifest ALGORITHM] [--format arch01|bndl|bank] CONTAINER...
//   dft cat [--format arch01|bndl|bank] CONTAINER ENTRY...
//   dft extract [-o DIR] [--include PATTERN]... [--exclude PATTERN]...
//               [--overwrite | --skip-existing] [--into-folder-per-container]
//               [--follow-links] [--discard-damaged]
//               [--progress | --no-progress] [-v] [--format arch01|bndl|bank] CONTAINER...
//   every command: [--include PATTERN]... [--exclude PATTERN]... [--ignore-case]
//   list, test, extract: [-r [--name PATTERN]...] with folders among the CONTAINERs
//   dft --help | dft COMMAND --help | dft --version
struct ParsedCommandLine {
  std::optional<Command> Run; // none when the command line was answered already
  int ExitCode = 0;           // then: 0 after help or the version, 2 after a usage error
};

// Parses the arguments after the program's name. Help and the version go to
// standard output here; a usage error goes to standard error as
// "dft: what" and the usage lines.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments, Output& output);

} // namespace dft
