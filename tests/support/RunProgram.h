#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

struct ProgramResult {
  std::string StandardOutput;
  std::string StandardError;
  int ExitCode = -1;
};

// Where standard output of a run goes: a pipe read by the test, a device
// that is always full (not on Windows), nowhere at all, or a pipe whose
// reading end is closed before the program starts.
enum class OutputTo { Capture, DevFull, Closed, ClosedPipe };

// Runs one of the project's programs by name with the arguments, in the
// working folder, with no standard input, and waits for it.
ProgramResult RunTool(const std::string& program, const std::vector<std::string>& arguments,
                      const std::filesystem::path& workingFolder, OutputTo output = OutputTo::Capture);

// Where one of the project's programs lies.
std::string ToolPath(const std::string& program);

// Runs a command line as RunTool does; its first word is a path, or a
// program looked up on the search path.
ProgramResult RunCommand(const std::vector<std::string>& commandLine, const std::filesystem::path& workingFolder,
                         OutputTo output = OutputTo::Capture);

#ifndef _WIN32
// Runs a command line as RunCommand does, with standard error a terminal of
// the width in columns: a pseudo-terminal that passes every byte unchanged.
// StandardError holds what reached the terminal. None where no
// pseudo-terminal can be had.
std::optional<ProgramResult> RunCommandWithTerminal(const std::vector<std::string>& commandLine,
                                                    const std::filesystem::path& workingFolder, unsigned short columns);
#endif

#ifdef _WIN32
// Runs a command line exactly as given, split by the program itself, as
// RunTool does.
ProgramResult RunCommandLine(const std::string& commandLine, const std::filesystem::path& workingFolder,
                             OutputTo output = OutputTo::Capture);
#endif

} // namespace testing_support
