#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "commands/Command.h"
#include "commands/Output.h"
#include "commands/Tally.h"
#include "dft/Walk.h"

namespace dft {

// How a command meets each container it was given.

// Opens the container for a walk: as the format given, or as the format it
// is detected to have (see Walk::Open). A container given as "-" is
// standard input, copied to a temporary file.
Walk OpenContainer(const std::string& container, std::optional<ContainerFormat> format);

// Runs a command's work on each of its containers in turn, each inside the
// guard that catches failures: a failure is reported as "dft: CONTAINER:
// what" on standard error (as a JSON failure line on standard output when
// failuresAsJson), makes that container's outcome Unreadable, and the run
// goes on with the next one; unreadable, when given, hears of it after the
// report, with the failure's words. A failure of standard output itself is
// not a container's: it goes on out. The worst outcome comes back.
using UnreadableSink = std::function<void(const std::string& container, const std::string& why)>;
Outcome ForEachContainer(const Command& command, Output& output, bool failuresAsJson,
                         const std::function<Outcome(const std::string& container)>& work, const UnreadableSink& unreadable = {});

} // namespace dft
