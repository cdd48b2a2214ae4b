#pragma once

#include <set>
#include <string>
#include <vector>

// What the tools print, as the tests expect it and take it apart.
namespace testing_support {

// What ends every line the tools print on this system.
#ifdef _WIN32
inline const std::string LineEnd = "\r\n";
#else
inline const std::string LineEnd = "\n";
#endif

// The second lines of the failure reports that the tests meet most.
inline const std::string ReadBeyondEndMessage = "Read beyond end of file.";
inline const std::string AccessDeniedMessage = "File access denied.";
inline const std::string InvalidFilenameMessage = "Invalid filename.";

// The four banner lines of a tool, as it prints them.
std::string Banner(const std::string& title);

// The tool's banner title: "Tobrel v 0.1" for "tobrel".
std::string Title(const std::string& tool);

// Each line with the line end the tools write.
std::string Lines(const std::vector<std::string>& lines);

// The text split into its lines, without their ends.
std::vector<std::string> SplitLines(const std::string& text);

// The tool's banner, then the lines.
std::string Console(const std::string& tool, const std::vector<std::string>& lines);

// A batch run's lines after the banner, for containers of the kind ("bndl",
// "arch01"), with the result lines in the order given.
std::vector<std::string> BatchLines(const std::string& kind, const std::vector<std::string>& resultLines);

// A batch run's standard output taken apart: the frame around the result
// lines (the banner, the start line and the hyphens before them; the hyphens
// and the end line after them) and the result lines, in the order printed.
// Output too short for a frame is all frame.
struct BatchConsole {
  std::vector<std::string> Frame;
  std::vector<std::string> Results;

  // The result lines in any order, each as often as it was printed.
  std::multiset<std::string> ResultSet() const { return {Results.begin(), Results.end()}; }
};
BatchConsole ParseBatchConsole(const std::string& output);

// Where the lines that start with prefix stand among the lines, in order.
std::vector<std::size_t> PlacesOfLinesStartingWith(const std::vector<std::string>& lines, const std::string& prefix);

// The frame of the tool's batch run over containers of the kind.
std::vector<std::string> BatchFrame(const std::string& tool, const std::string& kind);

// dft extract's summary line of a container, without its line end.
std::string ExtractSummary(const std::string& container, int extracted, int skipped, int refused, int damaged, int failed);

// Matches a whole failure report of the class and message in the module.
bool IsFailureReport(const std::string& text, const std::string& className, const std::string& program,
                     const std::string& message);

} // namespace testing_support
