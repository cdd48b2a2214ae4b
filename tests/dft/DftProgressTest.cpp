#include <gtest/gtest.h>
#include <regex>

#include "support/ConsoleText.h"
#include "support/FileTree.h"
#include "support/ProgressDrawings.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"
#include "writers/BundleWriter.h"

// dft extract's progress line: drawn on standard error where it is a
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
                         " B  [0-9]+%(  [0-9.]+ [KMG]?i?B/s  [0-9:]+ left)?");
const std::string NoTerminal = "no pseudo-terminal can be opened here: the cases on a terminal were not run";

const std::string FirstDrawing = "b.bndl  0 B of " + std::to_string(Bundle.size()) + " B  0%";

TEST(DftProgress, DrawnOnATerminalOrWhenAskedAndWipedBeforeEveryMessage) {
  const struct {
    std::string What;
    bool Terminal;
    std::vector<std::string> Options;
    bool Drawn;
  } cases[] = {
      {"a pipe", false, {}, false},
      {"a pipe, --progress", false, {"--progress"}, true},
      {"a terminal", true, {}, true},
      {"a terminal, --no-progress", true, {"--no-progress"}, false},
      {"a terminal, --progress", true, {"--progress"}, true},
  };
  bool withoutTerminal = false;
  for (const auto& [what, terminal, options, drawn] : cases) {
    const TempFolder folder;
    WriteFileBytes(folder / "b.bndl", Bundle);
    std::vector<std::string> command{ToolPath("dft"), "extract", "-o", "out", "b.bndl"};
    command.insert(command.end(), options.begin(), options.end());
    const auto ran = terminal ? RunCommandWithTerminal(command, folder.Path(), 80) : RunCommand(command, folder.Path());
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
  EXPECT_EQ(error.Drawn.front(), "...inal/is/wide/b.bndl  0 B of " + std::to_string(Bundle.size()) + " B  0%");
  for (const auto& text : error.Drawn)
    EXPECT_LT(text.size(), 40u) << text;
  EXPECT_EQ(error.Messages, Lines({"dft: " + container + ": ../up: refused: the name has a \"..\" part"}));
  EXPECT_FALSE(error.LeftDrawn);
}

} // namespace
