/*
 * Puts names with control bytes, invalid UTF-8 and direction marks into one bundle, whose own file
 * name is hostile too, and runs dft's commands on it. Each name is stored beside its expected
 * escaped form: tests of text output look for the escaped form, the JSON test for the stored one.
 * The bundle also holds an entry that dft refuses, so its message is expected wherever the whole
 * bundle is processed.
 */
#include <gtest/gtest.h>

#include "support/ConsoleText.h"
#include "support/JsonLines.h"
#include "support/ProgressDrawings.h"
#include "support/RunOnFiles.h"
#include "writers/BundleWriter.h"

// Names that could fool a terminal: in every text for people (listings,
// messages, summaries, the progress line) each is escaped, so that one
// entry is one line and no name reaches the terminal as a command; JSON
// keeps the exact bytes.

namespace {

using namespace testing_support;

// Stored is the bytes put into the container or file name, Shown the text that people must see for
// them.
struct HostileName {
  std::string Stored, Shown;
};

const HostileName Names[] = {
    {"clear\x1B[2J.txt", "clear\\033[2J.txt"},
    {"two\nlines", "two\\nlines"},
    {"tab\tand\rreturn", "tab\\tand\\rreturn"},
    {"caf\xE9.txt", "caf\\xE9.txt"},
    {"csi\xC2\x9B"
     "31m",
     "csi\\u009B31m"},
    {"txt\xE2\x80\xAE.exe", "txt\\u202E.exe"},
    {"caf\xC3\xA9.txt", "caf\xC3\xA9.txt"},
};
// Refused for its ".." part: named in a message.
const HostileName Refused{"..\\\x1B]0;title\x07", "../\\033]0;title\\007"};
// A container's own name may hold the same.
const HostileName Container{"box\x1B[2J\n.bndl", "box\\033[2J\\n.bndl"};

// The refused entry goes last, and the JSON test expects this order.
std::string Bundle() {
  std::vector<BundleEntry> entries;
  for (const auto& name : Names)
    entries.push_back({name.Stored, "data"});
  entries.push_back({Refused.Stored, "data"});
  return MakeBundle({.Entries = entries});
}

// Built at start-up from Container, Names and Refused, which must stay above it, as constants in
// one source file are initialised in order.
const Tree Files{{Container.Stored, Bundle()}};
const std::string RefusedMessage = "dft: " + Container.Shown + ": " + Refused.Shown + ": refused: the name has a \"..\" part";

// No byte that a terminal obeys: only printable text and line ends.
bool IsSafeText(const std::string& text) {
  // Where char is signed, bytes from 0x80 up are negative; c >= 0 keeps them from counting as
  // control bytes, so that é passes. The two multi-byte sequences are therefore searched for
  // separately.
  return std::ranges::none_of(text, [](char c) { return (c >= 0 && c < 0x20 && c != '\n') || c == 0x7F; }) &&
         text.find("\xC2\x9B") == std::string::npos && text.find("\xE2\x80\xAE") == std::string::npos;
}

TEST(DftEscapedNames, EachEntryIsOneLineOfTheListing) {
  const auto result = RunOnFiles("dft", Files, {"list", Container.Stored});
  EXPECT_TRUE(IsSafeText(result.StandardOutput)) << result.StandardOutput;
  const auto lines = SplitLines(result.StandardOutput);
  // The two spaces are the gap before the path column, so the whole path has to match, and a name
  // broken over two lines would not be found.
  for (const auto& [stored, shown] : Names)
    EXPECT_EQ(std::ranges::count_if(lines, [&](const std::string& line) { return line.ends_with("  " + shown); }), 1) << shown;
  EXPECT_EQ(result.StandardError, Lines({RefusedMessage}));
  EXPECT_EQ(result.ExitCode, 1);
}

TEST(DftEscapedNames, MessagesAndSummariesEscapeContainersAndEntries) {
  const auto tested = RunOnFiles("dft", Files, {"test", Container.Stored});
  EXPECT_TRUE(IsSafeText(tested.StandardOutput)) << tested.StandardOutput;
  EXPECT_EQ(SplitLines(tested.StandardOutput).size(), 1u) << tested.StandardOutput;
  EXPECT_TRUE(tested.StandardOutput.starts_with(Container.Shown + ": ")) << tested.StandardOutput;
  EXPECT_EQ(tested.StandardError, Lines({RefusedMessage}));

  const auto printed = RunOnFiles("dft", Files, {"cat", Container.Stored, "no\x1B[2Jsuch\n"});
  EXPECT_EQ(printed.StandardError, Lines({"dft: " + Container.Shown + ": no\\033[2Jsuch\\n: no such entry"}));

  const auto missing = RunOnFiles("dft", Files, {"list", "gone\x1B[2J.bndl"});
  EXPECT_EQ(missing.StandardError, Lines({"dft: gone\\033[2J.bndl: not an existing file"}));

  // The pattern leaves out the refused entry as well, so its message is absent and only the
  // unmatched pattern is reported.
  const auto unmatched = RunOnFiles("dft", Files, {"test", "--include", "no\x1B[2J*", Container.Stored});
  EXPECT_EQ(unmatched.StandardError, Lines({"dft: --include no\\033[2J*: matched no entry"}));
}

TEST(DftEscapedNames, JsonKeepsTheExactNames) {
  const auto result = RunOnFiles("dft", Files, {"list", "--json", Container.Stored});
  std::vector<std::string> paths;
  for (const auto& object : ParseJsonLines(result.StandardOutput)) {
    if (object["type"] != "entry") continue;
    EXPECT_EQ(object["container"], Container.Stored);
    // 0xE9 before a dot is not valid UTF-8, so path_bytes marks that one name; a second object
    // with it would make the comparison fail.
    paths.push_back(object.contains("path_bytes") ? std::string("caf\xE9.txt") : object["path"].get<std::string>());
  }
  std::vector<std::string> expected;
  for (const auto& name : Names)
    expected.push_back(name.Stored);
  // Even the exact JSON path has the stored backslash turned into a slash, while the control bytes
  // stay unescaped.
  expected.push_back("../\x1B]0;title\x07");
  EXPECT_EQ(paths, expected);
}

#ifndef _WIN32
TEST(DftEscapedNames, TheProgressLineAndMessagesOnATerminalHoldNoCommand) {
  const TempFolder folder;
  MakeTree(folder.Path(), Files);
  const auto result = RunCommandWithTerminal({ToolPath("dft"), "extract", "-o", "out", Container.Stored}, folder.Path(), 80);
  if (!result) GTEST_SKIP() << "no pseudo-terminal can be opened here";
  // Separates the redrawn progress texts from the messages, which share the terminal's stream, so
  // that each can be checked alone.
  const ProgressDrawings error = TakeApart(result->StandardError);
  // Without a drawing the loop below would check nothing and pass.
  ASSERT_FALSE(error.Drawn.empty());
  for (const auto& text : error.Drawn)
    EXPECT_TRUE(text.find(Container.Shown) != std::string::npos && IsSafeText(text)) << text;
  EXPECT_EQ(error.Messages, Lines({RefusedMessage}));
}
#endif

} // namespace
