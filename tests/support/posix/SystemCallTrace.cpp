/*
 * Runs a tool under strace and turns the trace file into a list of calls that a test can search. A
 * test first asks WhyTracingIsUnavailable, then runs RunToolTraced, and gives the same trace file
 * to ReadTrace once the run has ended.
 */
#include "support/posix/SystemCallTrace.h"

#include <fstream>
#include <regex>

namespace testing_support {

std::string SystemCall::FirstString() const {
  // A backslash is matched together with the character after it, so an escaped quote does not end
  // the string.
  static const std::regex quoted("\"((?:[^\"\\\\]|\\\\.)*)\"");
  std::smatch match;
  return std::regex_search(Arguments, match, quoted) ? match[1].str() : std::string();
}

std::optional<std::string> WhyTracingIsUnavailable(const std::filesystem::path& scratchFolder) {
  const ProgramResult probe = RunCommand({"strace", "-o", "/dev/null", "true"}, scratchFolder);
  // 127 is the code ReplaceChildWith ends the child with when the program cannot be run.
  if (probe.ExitCode == 127) return "strace is not installed";
  if (probe.ExitCode != 0) return "strace cannot trace here: " + probe.StandardError;
  return std::nullopt;
}

ProgramResult RunToolTraced(const std::string& program, const std::vector<std::string>& arguments,
                            const std::filesystem::path& workingFolder, const std::string& traceCalls,
                            const std::filesystem::path& traceFile) {
  std::vector<std::string> commandLine = {
      "strace",         "-f", "-qq", "-s", "256", "-e", "signal=none", "-e", "trace=" + traceCalls, "-o", traceFile.string(),
      ToolPath(program)};
  commandLine.insert(commandLine.end(), arguments.begin(), arguments.end());
  return RunCommand(commandLine, workingFolder);
}

std::vector<SystemCall> ReadTrace(const std::filesystem::path& traceFile) {
  // "1234  name(arguments) = result", the process number first under -f.
  static const std::regex call(R"(^\d+\s+(\w+)\((.*)\)\s+= (-?\d+))");
  std::ifstream trace(traceFile);
  std::vector<SystemCall> calls;
  for (std::string line; std::getline(trace, line);) {
    std::smatch parts;
    if (std::regex_search(line, parts, call))
      calls.push_back({.Name = parts[1], .Arguments = parts[2], .Result = std::stoll(parts[3])});
  }
  return calls;
}

} // namespace testing_support
