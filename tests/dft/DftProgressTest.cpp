#include <gtest/gtest.h>
#include <regex>

#include "support/ConsoleText.h"
#include "support/FileTree.h"
#include "support/ProgressDrawings.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"
#include "writers/BundleWriter.h"

// The progress line of dft extract and dft test: drawn on standard error where it is a
// terminal (a pseudo-terminal here) or with --progress, wiped before every
// message and at the end; absent with --no-progress and where standard
// error is a pipe. How often it is redrawn depends on the clock, so the tests
// take each drawing apart instead of expecting an exact count of them.

namespace {

using namespace testing_support;

const std::string Bundle = MakeBundle({.Entries = {{"a", "1"}, {"..\\up", "2"}, {"b\\c", "3"}}});
const std::string Refused = "dft: b.bndl: ../up: refused: the name has a \"..\" part";
const Tree Written{{"out/", ""}, {"out/a", "1"}, {"out/b/", ""}, {"out/b/c", "3"}};

// A drawing of the line for b.bndl: the first one of a run shows it at its start.
const std::regex Drawing("b\\.bndl  [0-9]+ B of " + std::to_string(Bundle.size()) +
                         " B  [0-9]+%(  [0-9.]+ [KMG]?i?B/s  [0-9:]+ left)?(  (a|\\.\\./up|b/c))?");
const std::string NoTerminal = "no pseudo-terminal can be opened here: the cases on a terminal were not run";

const std::string FirstDrawing = "b.bndl  0 B of " + std::to_string(Bundle.size()) + " B  0%";

// Where standard error goes, what is asked, and whether the line is drawn.
struct ProgressCase {
  std::string What;
  bool Terminal;
  std::vector<std::string> Options;
  bool Drawn;
};
const ProgressCase Cases[] = {
    {"a pipe", false, {}, false},
    {"a pipe, --progress", false, {"--progress"}, true},
    {"a terminal", true, {}, true},
    {"a terminal, --no-progress", true, {"--no-progress"}, false},
    {"a terminal, --progress", true, {"--progress"}, true},
};

// Runs dft with the arguments, the case's options after them, in the folder,
// standard error a terminal of 80 columns or a pipe; none where no terminal
// can be had.
std::optional<ProgramResult> RunCase(const ProgressCase& asked, const std::vector<std::string>& arguments,
                                     const TempFolder& folder) {
  std::vector<std::string> command{ToolPath("dft")};
  command.insert(command.end(), arguments.begin(), arguments.end());
  command.insert(command.end(), asked.Options.begin(), asked.Options.end());
  return asked.Terminal ? RunCommandWithTerminal(command, folder.Path(), 80) : RunCommand(command, folder.Path());
}

TEST(DftProgress, DrawnOnATerminalOrWhenAskedAndWipedBeforeEveryMessage) {
  bool withoutTerminal = false;
  for (const auto& asked : Cases) {
    const auto& [what, terminal, options, drawn] = asked;
    const TempFolder folder;
    WriteFileBytes(folder / "b.bndl", Bundle);
    const auto ran = RunCase(asked, {"extract", "-o", "out", "b.bndl"}, folder);
    if (!ran) {
      withoutTerminal = true;
      continue;
    }
    const ProgramResult& result = *ran;
    const ProgressDrawings error = TakeApart(result.StandardError);
    EXPECT_EQ(result.StandardOutput, "") << what;
    EXPECT_EQ(result.ExitCode, 1) << what;
    EXPECT_EQ(error.Messages, Lines({Refused})) << what;
    EXPECT_FALSE(error.MessageOverALine) << what;
    EXPECT_FALSE(error.LeftDrawn) << what;
    if (drawn) {
      ASSERT_FALSE(error.Drawn.empty()) << what;
      EXPECT_EQ(error.Drawn.front(), FirstDrawing) << what;
      for (const auto& text : error.Drawn)
        EXPECT_TRUE(std::regex_match(text, Drawing)) << what << ": " << text;
    } else {
      EXPECT_EQ(error.Drawn, std::vector<std::string>{}) << what;
    }
    EXPECT_EQ(TreeContents(folder.Path()), With(Written, {{"b.bndl", Bundle}})) << what;
  }
  if (withoutTerminal) GTEST_SKIP() << NoTerminal;
}

TEST(DftProgress, TheLineFitsANarrowTerminal) {
  const TempFolder folder;
  const std::string container = "a/folder/with/a/name/much/longer/than/the/terminal/is/wide/b.bndl";
  WriteFileBytes(folder / container, Bundle);
  const auto result = RunCommandWithTerminal({ToolPath("dft"), "extract", "-o", "out", container}, folder.Path(), 40);
  if (!result) GTEST_SKIP() << NoTerminal;
  const ProgressDrawings error = TakeApart(result->StandardError);
  ASSERT_FALSE(error.Drawn.empty());
  // The name is shortened in the middle, so that both ends still tell it.
  EXPECT_EQ(error.Drawn.front(), "a/folder/...ide/b.bndl  0 B of " + std::to_string(Bundle.size()) + " B  0%");
  for (const auto& text : error.Drawn)
    EXPECT_LT(text.size(), 40u) << text;
  EXPECT_EQ(error.Messages, Lines({"dft: " + container + ": ../up: refused: the name has a \"..\" part"}));
  EXPECT_FALSE(error.LeftDrawn);
}

// dft test draws the line too, with the container's place in a run of
// several: a container that cannot be read draws nothing, but keeps its
// place in the count and has its summary line.
TEST(DftProgress, TestDrawsTheLineWithTheContainersPlaceInTheRun) {
  const std::regex drawing("[13]/3 b\\.bndl  [0-9]+ B of " + std::to_string(Bundle.size()) +
                           " B  [0-9]+%(  [0-9.]+ [KMG]?i?B/s  [0-9:]+ left)?(  (a|\\.\\./up|b/c))?");
  bool withoutTerminal = false;
  for (const auto& asked : Cases) {
    const auto& [what, terminal, options, drawn] = asked;
    const TempFolder folder;
    WriteFileBytes(folder / "b.bndl", Bundle);
    const auto ran = RunCase(asked, {"test", "b.bndl", "missing.bndl", "b.bndl"}, folder);
    if (!ran) {
      withoutTerminal = true;
      continue;
    }
    const ProgressDrawings error = TakeApart(ran->StandardError);
    const std::string summary = "b.bndl: 3 entries checked, 0 damaged, 1 refused, 0 warnings";
    EXPECT_EQ(ran->StandardOutput,
              Lines({summary, "missing.bndl: unreadable: not an existing file", summary,
                     "total: 3 containers, 1 unreadable: 6 entries checked, 0 damaged, 2 refused, 0 warnings"}))
        << what;
    EXPECT_EQ(error.Messages, Lines({Refused, "dft: missing.bndl: not an existing file", Refused})) << what;
    EXPECT_FALSE(error.MessageOverALine) << what;
    EXPECT_FALSE(error.LeftDrawn) << what;
    EXPECT_EQ(ran->ExitCode, 2) << what;
    if (!drawn) {
      EXPECT_EQ(error.Drawn, std::vector<std::string>{}) << what;
      continue;
    }
    ASSERT_FALSE(error.Drawn.empty()) << what;
    EXPECT_EQ(error.Drawn.front(), "1/3 " + FirstDrawing) << what;
    for (const auto& text : error.Drawn)
      EXPECT_TRUE(std::regex_match(text, drawing)) << what << ": " << text;
  }
  if (withoutTerminal) GTEST_SKIP() << NoTerminal;
}

} // namespace
