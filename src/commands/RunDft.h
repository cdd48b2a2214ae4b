#pragma once

#include <string>
#include <vector>

#include "commands/Output.h"

namespace dft {

// The exit code of a run whose standard output's reader went away: 128 and
// the number of SIGPIPE, as a shell gives a process that the signal ended.
inline constexpr int ReaderGoneExitCode = 141;

// Runs dft with the arguments after the program's name, its output going to
// output, and answers the exit code: 0, 1 or 2 (see Tally.h), or
// ReaderGoneExitCode, with no message, once standard output's reader has
// gone. Every failure is caught here, around the whole run, or around each
// container; none escapes.
int RunDft(const std::vector<std::string>& arguments, Output& output);

// dft as a program: its arguments as the system hands them over, its output
// on the standard streams. Ends the process with the exit code.
[[noreturn]] void RunDftProgram(int argc, char** argv);

} // namespace dft
