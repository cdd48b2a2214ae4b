/*
 * Runs a project program by putting its ToolPath before the arguments and leaving the rest to
 * RunCommand, whose result it returns.
 */
#include "support/RunProgram.h"

namespace testing_support {

ProgramResult RunTool(const std::string& program, const std::vector<std::string>& arguments,
                      const std::filesystem::path& workingFolder, OutputTo output) {
  std::vector<std::string> commandLine{ToolPath(program)};
  commandLine.insert(commandLine.end(), arguments.begin(), arguments.end());
  return RunCommand(commandLine, workingFolder, output);
}

} // namespace testing_support
