#include "frontend/RunTool.h"

#include <string>
#include <vector>

#include "frontend/ExtractTree.h"
#include "frontend/FolderRule.h"
#include "frontend/ReportFailure.h"
#include "frontend/RunState.h"
#include "frontend/WriteLine.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Process.h"

namespace {

constexpr std::string_view HyphenLine = "--------------------------------";
constexpr std::string_view CreditLine = "Unpacks the data files of another application";

using Arguments = std::vector<std::string>;

// Argument n, counted from 1; an empty string beyond the last one.
std::string Argument(const Arguments& arguments, std::size_t n) { return n <= arguments.size() ? arguments[n - 1] : std::string(); }

void ReportExtraction(bool extracted, const RunState& state) {
  WriteLine(extracted ? "Extracting finished..." : "Extracting failed!");
  if (extracted && state.DeleteAfterExtract) platform::DeleteFile(state.InputFileName);
}

void RunSingleFile(const ToolProfile& profile, const Arguments& arguments, RunState& state) {
  state.InputFileName = Argument(arguments, 1);
  if (state.InputFileName.empty() || !platform::FileExists(state.InputFileName)) {
    WriteLine("Input file not found or file was not specified!");
    return;
  }
  state.SourceDir = ApplyFolderRule(platform::FolderPart(state.InputFileName), platform::CurrentFolder);
  state.OutputDir = ApplyFolderRule(Argument(arguments, 2), state.SourceDir);
  state.InputExtension = LowerCaseAscii(platform::Extension(state.InputFileName));
  if (state.InputExtension != profile.Extension) {
    WriteLine("Wrong file extension: " + state.InputExtension);
    return;
  }
  WriteLine("Extracting: " + state.InputFileName);
  ReportExtraction(profile.Extract(state.InputFileName, state.OutputDir), state);
}

void RunBatch(const ToolProfile& profile, const Arguments& arguments, RunState& state) {
  state.SourceDir = ApplyFolderRule(Argument(arguments, 2), platform::CurrentFolder);
  state.OutputDir = ApplyFolderRule(Argument(arguments, 3), state.SourceDir);
  WriteLine(profile.BatchStartedLine);
  WriteLine(HyphenLine);
  ExtractTree(profile, state.DeleteAfterExtract, state.SourceDir, state.OutputDir);
  WriteLine(HyphenLine);
  WriteLine(profile.BatchFinishedLine);
}

void RunArchiveTool(const ToolProfile& profile, const Arguments& arguments) {
  PrintBanner(profile.Title);
  if (arguments.empty()) {
    WriteLine("No parameters specified!");
    return;
  }
  RunState state;
  for (const std::string& argument : arguments) {
    if (argument == "-d") {
      state.DeleteAfterExtract = true;
      break;
    }
  }
  if (arguments[0] == "-batch") {
    RunBatch(profile, arguments, state);
  } else {
    RunSingleFile(profile, arguments, state);
  }
}

void RunSoundTool(std::string_view title, SingleFileExtractor extract, const Arguments& arguments) {
  PrintBanner(title);
  const std::string path = Argument(arguments, 1);
  if (path.empty() || !platform::FileExists(path)) return;
  WriteLine("Extracting: " + path);
  WriteLine(extract(path) ? "Extracting finished..." : "Extracting failed!");
}

} // namespace

void PrintBanner(std::string_view title) {
  WriteLine(HyphenLine);
  WriteLine(title);
  WriteLine(CreditLine);
  WriteLine(HyphenLine);
}

void RunTool(const ToolProfile& profile, int argc, char** argv) {
  RunGuarded([&] { RunArchiveTool(profile, platform::CommandLineArguments(argc, argv)); });
}

void RunSimpleTool(std::string_view title, SingleFileExtractor extract, int argc, char** argv) {
  RunGuarded([&] { RunSoundTool(title, extract, platform::CommandLineArguments(argc, argv)); });
}
