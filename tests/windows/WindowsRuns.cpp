/*
 * Starts a tool through one raw command line, turns backslashes in paths into forward slashes, and
 * sets file attributes, throwing when they do not hold.
 */
#include "WindowsRuns.h"

#include <windows.h>

#include <algorithm>
#include <stdexcept>

namespace windows_testing {

using namespace testing_support;

ProgramResult RunTyped(const std::string& tool, const std::string& typed, const std::filesystem::path& folder, OutputTo output) {
  // Only the tool's path is quoted here, so an argument with blanks must bring its own quotes in
  // typed.
  return RunCommandLine("\"" + ToolPath(tool) + "\" " + typed, folder, output);
}

std::string Module(const std::string& tool) { return tool + ".exe"; }

std::string Slashed(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

void SetAttributes(const std::filesystem::path& path, unsigned long attributes) {
  const std::string name = path.string();
  // The attributes must have stuck, or the test would prove nothing.
  if (::SetFileAttributesA(name.c_str(), attributes) == 0 || (::GetFileAttributesA(name.c_str()) & attributes) != attributes)
    throw std::runtime_error("cannot set the attributes of " + name);
}

} // namespace windows_testing
