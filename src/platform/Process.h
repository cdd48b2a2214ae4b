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

[[noreturn]] void EndProcess(int exitCode);

} // namespace platform
