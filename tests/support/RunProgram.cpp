#include <regex>

#include "support/RunProgram.h"

namespace testing_support {

ProgramResult RunTool(const std::string& program, const std::vector<std::string>& arguments,
                      const std::filesystem::path& workingFolder, OutputTo output) {
  std::vector<std::string> commandLine{ToolPath(program)};
  commandLine.insert(commandLine.end(), arguments.begin(), arguments.end());
  return RunCommand(commandLine, workingFolder, output);
}

std::string Banner(const std::string& title) {
  const std::string hyphens(32, '-');
  return hyphens + LineEnd + title + LineEnd + "Unpacks the data files of another application" + LineEnd + hyphens + LineEnd;
}

bool IsFailureReport(const std::string& text, const std::string& className, const std::string& program, const std::string& message) {
  const std::regex pattern("Exception " + className + " in module " + program + " at [0-9A-F]{8}\\." + LineEnd);
  std::smatch match;
  return std::regex_search(text, match, pattern, std::regex_constants::match_continuous) &&
         text.substr(static_cast<std::size_t>(match.length())) == message + LineEnd + LineEnd;
}

} // namespace testing_support
