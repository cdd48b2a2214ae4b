#include "WindowsRuns.h"

#include <windows.h>

#include <algorithm>
#include <stdexcept>

#include "writers/BundleWriter.h"

namespace windows_testing {

using namespace testing_support;

ProgramResult RunTyped(const std::string& tool, const std::string& typed, const std::filesystem::path& folder, OutputTo output) {
  return RunCommandLine("\"" + ToolPath(tool) + "\" " + typed, folder, output);
}

std::string Title(const std::string& tool) {
  std::string title = tool;
  title[0] = static_cast<char>(title[0] - 'a' + 'A');
  return title + " v 0.1";
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines)
    text += line + LineEnd;
  return text;
}

std::string Console(const std::string& tool, const std::vector<std::string>& lines) { return Banner(Title(tool)) + Lines(lines); }

std::vector<std::string> BatchLines(const std::string& kind, const std::vector<std::string>& resultLines) {
  const std::string hyphens(32, '-');
  std::vector<std::string> lines{"Extracting " + kind + " files started...", hyphens};
  lines.insert(lines.end(), resultLines.begin(), resultLines.end());
  lines.push_back(hyphens);
  lines.push_back("Extracting " + kind + " files finished...");
  return lines;
}

std::string Module(const std::string& tool) { return tool + ".exe"; }

void MakeTree(const std::filesystem::path& root, const Tree& tree) {
  for (const auto& [path, bytes] : tree) {
    if (path.ends_with('/'))
      std::filesystem::create_directories(root / path);
    else
      WriteFileBytes(root / path, bytes);
  }
}

std::string Slashed(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

Tree With(Tree tree, const Tree& more) {
  for (const auto& [path, bytes] : more)
    tree[path] = bytes;
  return tree;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

std::string OneEntry(const std::string& name, const std::string& data) { return MakeBundle({.Entries = {{name, data}}}); }

void SetAttributes(const std::filesystem::path& path, unsigned long attributes) {
  const std::string name = path.string();
  // The attributes must have stuck, or the test would prove nothing.
  if (::SetFileAttributesA(name.c_str(), attributes) == 0 || (::GetFileAttributesA(name.c_str()) & attributes) != attributes)
    throw std::runtime_error("cannot set the attributes of " + name);
}

} // namespace windows_testing
