/*
 * Builds the text that the tools are expected to print and takes printed text apart for
 * comparison. Banner and BatchLines define the frame of a batch run, and ParseBatchConsole cuts
 * real output at fixed line counts, so the two FrameLines constants must change along with them.
 * BatchFrame goes through Console and SplitLines, which gives it the same form as the Frame of a
 * parsed run.
 */
#include "support/ConsoleText.h"

#include <regex>

namespace testing_support {

namespace {

// A function, not a string, so that tests may build their own constants from
// it before this file's constants are made.
std::string Hyphens() { return std::string(32, '-'); }

// The banner's four lines, the start line and the hyphens.
constexpr std::ptrdiff_t FrameLinesBefore = 6;
// The hyphens and the end line.
constexpr std::ptrdiff_t FrameLinesAfter = 2;

} // namespace

std::string Banner(const std::string& title) {
  return Lines({Hyphens(), title, "Unpacks the data files of another application", Hyphens()});
}

// The tool's name must begin with a lower case ASCII letter: the shift turns 't' into 'T' but
// would garble anything else, and an empty name has no first letter to change.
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

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find(LineEnd, start);
    // A last line without its end is kept as it is. Text that does end in LineEnd leaves the loop
    // instead, so no empty line is added.
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + LineEnd.size();
  }
  return lines;
}

std::string Console(const std::string& tool, const std::vector<std::string>& lines) { return Banner(Title(tool)) + Lines(lines); }

std::vector<std::string> BatchLines(const std::string& kind, const std::vector<std::string>& resultLines) {
  std::vector<std::string> lines{"Extracting " + kind + " files started...", Hyphens()};
  lines.insert(lines.end(), resultLines.begin(), resultLines.end());
  lines.push_back(Hyphens());
  lines.push_back("Extracting " + kind + " files finished...");
  return lines;
}

BatchConsole ParseBatchConsole(const std::string& output) {
  const auto lines = SplitLines(output);
  if (std::ssize(lines) < FrameLinesBefore + FrameLinesAfter) return {lines, {}};
  const auto resultsEnd = lines.end() - FrameLinesAfter;
  BatchConsole console{{lines.begin(), lines.begin() + FrameLinesBefore}, {lines.begin() + FrameLinesBefore, resultsEnd}};
  // Joins the closing lines straight onto the opening ones, the shape that BatchFrame has with no
  // results.
  console.Frame.insert(console.Frame.end(), resultsEnd, lines.end());
  return console;
}

std::vector<std::size_t> PlacesOfLinesStartingWith(const std::vector<std::string>& lines, const std::string& prefix) {
  std::vector<std::size_t> places;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].starts_with(prefix)) places.push_back(i);
  }
  return places;
}

std::vector<std::string> BatchFrame(const std::string& tool, const std::string& kind) {
  return SplitLines(Console(tool, BatchLines(kind, {})));
}

bool IsFailureReport(const std::string& text, const std::string& className, const std::string& program,
                     const std::string& message) {
  // The class and program names become part of the pattern, so they must not contain characters
  // special to a regex. The address may be any eight upper case hex digits.
  const std::regex pattern("Exception " + className + " in module " + program + " at [0-9A-F]{8}\\." + LineEnd);
  std::smatch match;
  // The match must begin at the first character, and what follows it is compared as plain text, so
  // dots in the message stand for themselves and extra output fails.
  return std::regex_search(text, match, pattern, std::regex_constants::match_continuous) &&
         text.substr(static_cast<std::size_t>(match.length())) == message + LineEnd + LineEnd;
}

std::string ExtractSummary(const std::string& container, int extracted, int skipped, int refused, int damaged, int failed) {
  return container + ": " + std::to_string(extracted) + " extracted, " + std::to_string(skipped) + " skipped, " +
         std::to_string(refused) + " refused, " + std::to_string(damaged) + " damaged, " + std::to_string(failed) + " failed";
}

} // namespace testing_support
