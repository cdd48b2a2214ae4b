/*
 * Drives the tools from command line to exit code. RunTool and RunSimpleTool run their main
 * routines under RunGuarded, so a refusal, which prints at most a line and returns, still ends
 * with exit code 0, while an exception ends with 1. RunArchiveTool picks the mode; both modes
 * settle their folders with ApplyFolderRule before they extract, and both end each container
 * through FinishContainer.
 */
#include "frontend/RunTool.h"

#include <algorithm>
#include <string>
#include <vector>

#include "frontend/ExtractTree.h"
#include "frontend/FinishContainer.h"
#include "frontend/FolderRule.h"
#include "frontend/ReportFailure.h"
#include "frontend/WriteLine.h"
#include "platform/DurableOutputs.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Process.h"

namespace {

constexpr std::string_view HyphenLine = "--------------------------------";
constexpr std::string_view CreditLine = "Unpacks the data files of another application";

using Arguments = std::vector<std::string>;

// Argument n, counted from 1; an empty string beyond the last one.
std::string Argument(const Arguments& arguments, std::size_t n) {
  // Counting from 1 matches the usual argument numbering: with two arguments, n = 2 reads index 1
  // and n = 3 gives the empty string, which callers treat as not given.
  return n <= arguments.size() ? arguments[n - 1] : std::string();
}

void PrintBanner(std::string_view title) {
  WriteLine(HyphenLine);
  WriteLine(title);
  WriteLine(CreditLine);
  WriteLine(HyphenLine);
}

void RunSingleFile(const ToolProfile& profile, const Arguments& arguments, bool deleteAfterExtract) {
  const std::string inputFileName = Argument(arguments, 1);
  if (inputFileName.empty() || !platform::FileExists(inputFileName)) {
    WriteLine("Input file not found or file was not specified!");
    return;
  }
  // A path without a folder part falls back to the current folder, so that sourceDir is never
  // empty and can serve as the default for the output.
  const std::string sourceDir = ApplyFolderRule(platform::FolderPart(inputFileName), platform::CurrentFolder);
  const std::string outputDir = ApplyFolderRule(Argument(arguments, 2), sourceDir);
  const std::string inputExtension = LowerCaseAscii(platform::Extension(inputFileName));
  // The lowered copy is compared, so the case of the file's extension does not matter; the message
  // prints that copy too.
  if (inputExtension != profile.Extension) {
    WriteLine("Wrong file extension: " + inputExtension);
    return;
  }
  WriteLine("Extracting: " + inputFileName);
  const bool extracted = profile.Extract(inputFileName, outputDir);
  FinishContainer(extracted, deleteAfterExtract, inputFileName, extracted ? "Extracting finished..." : "Extracting failed!");
}

void RunBatch(const ToolProfile& profile, const Arguments& arguments, bool deleteAfterExtract) {
  // The folders start at argument 2, because argument 1 is the -batch switch itself. Without
  // argument 3 the output goes into the source tree, beside the containers.
  const std::string sourceDir = ApplyFolderRule(Argument(arguments, 2), platform::CurrentFolder);
  const std::string outputDir = ApplyFolderRule(Argument(arguments, 3), sourceDir);
  WriteLine(profile.BatchStartedLine);
  WriteLine(HyphenLine);
  ExtractTree(profile, deleteAfterExtract, sourceDir, outputDir);
  WriteLine(HyphenLine);
  WriteLine(profile.BatchFinishedLine);
}

void RunArchiveTool(const ToolProfile& profile, const Arguments& arguments) {
  PrintBanner(profile.Title);
  // Must come before arguments[0] is read below.
  if (arguments.empty()) {
    WriteLine("No parameters specified!");
    return;
  }
  const bool deleteAfterExtract = std::ranges::find(arguments, "-d") != arguments.end();
  // Asked for before anything is extracted, and only with -d, the one case in which
  // FinishContainer calls MakeOutputsDurable.
  if (deleteAfterExtract) platform::KeepOutputsDurable();
  // Nothing but this run writes to its output folders: a folder made or
  // found once is not asked for again.
  const platform::RememberedFolders folders;
  if (arguments[0] == "-batch") {
    RunBatch(profile, arguments, deleteAfterExtract);
  } else {
    RunSingleFile(profile, arguments, deleteAfterExtract);
  }
}

void RunSoundTool(std::string_view title, BankExtractor extract, const Arguments& arguments) {
  PrintBanner(title);
  const std::string path = Argument(arguments, 1);
  if (path.empty() || !platform::FileExists(path)) return;
  WriteLine("Extracting: " + path);
  WriteLine(extract(path) ? "Extracting finished..." : "Extracting failed!");
}

} // namespace

void RunTool(const ToolProfile& profile, int argc, char** argv) {
  // The command line is read inside the guard, so that a failure there is reported as well.
  RunGuarded([&] { RunArchiveTool(profile, platform::CommandLineArguments(argc, argv)); });
}

void RunSimpleTool(std::string_view title, BankExtractor extract, int argc, char** argv) {
  RunGuarded([&] { RunSoundTool(title, extract, platform::CommandLineArguments(argc, argv)); });
}
