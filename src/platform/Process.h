#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The process: its start, its arguments, its own name, its end.
namespace platform {

// Makes the standard streams safe to use before anything else runs: a closed
// standard stream keeps its descriptor so that no file opened later takes
// it, and a closed pipe shows up as a failed write.
void PrepareProcess();

// The arguments after the program's own path, unchanged.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// The running program's file name without its folder.
std::string ModuleName();

// The offset of a code address from the start of the running program.
std::uintptr_t ModuleOffset(const void* address);

// Ends the process with the exit code at once, without destructors of
// static objects, after the steps given to PrepareEndWith.
[[noreturn]] void EndProcess(int exitCode);

// Ends the process as a process ends whose standard output's reader has
// gone, after the steps given to PrepareEndWith, and says nothing: on POSIX
// systems by SIGPIPE itself, so that a shell sees 141, as for a program
// that takes the signal's default; on Windows, which has no such signal,
// with the exit code 141 all the same.
[[noreturn]] void EndAsClosedPipe();

// Has step run when the process ends through EndProcess, before it ends; the
// step given last runs first. For threads of the process's own, which must
// come to rest before it ends: under Wine, a thread that the end of the
// process cuts off inside a call to the system may report the cut on
// standard error.
void PrepareEndWith(void (*step)());

} // namespace platform
