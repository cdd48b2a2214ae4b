#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/RunProgram.h"

// Runs of the project's programs under strace, for tests of the order in
// which a program makes its system calls.
namespace testing_support {

// One traced system call that returned.
struct SystemCall {
  std::string Name;      // "openat", "write", ...
  std::string Arguments; // as strace prints them, strings quoted and escaped
  long long Result = 0;

  // The first quoted string among the arguments, as strace escapes it ("\n"
  // stays a backslash and an n); empty when there is none.
  std::string FirstString() const;
};

// Why strace cannot trace here (not installed, not allowed); none when it can.
std::optional<std::string> WhyTracingIsUnavailable(const std::filesystem::path& scratchFolder);

// Runs one of the project's programs as RunTool does, under strace, following
// its children, tracing the calls named in traceCalls ("openat,write") into
// traceFile, with strings of up to 256 bytes.
ProgramResult RunToolTraced(const std::string& program, const std::vector<std::string>& arguments,
                            const std::filesystem::path& workingFolder, const std::string& traceCalls,
                            const std::filesystem::path& traceFile);

// The calls of a trace file, in order; calls that did not return are left out.
std::vector<SystemCall> ReadTrace(const std::filesystem::path& traceFile);

} // namespace testing_support
