#include <gtest/gtest.h>

#include "support/ConsoleText.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"
#include "writers/BundleWriter.h"

// dft on a pipe whose reader goes away, as head does after its lines: the
// run ends at once, says nothing, and ends as SIGPIPE ends a process (a
// shell sees 141), whatever the command was writing.

namespace {

using namespace testing_support;

// Far more output than a pipe holds, so that dft is still writing when the
// reader goes: a listing of about 1.5 MB, and an entry of 4 MiB.
std::string ManyEntries() {
  std::vector<BundleEntry> entries;
  for (int i = 0; i < 20000; ++i)
    entries.push_back({"folder/entry-" + std::to_string(i) + "-with-a-name-of-some-length", "x"});
  entries.push_back({"big", std::string(4 << 20, 'b')});
  return MakeBundle({.Entries = entries});
}

const std::string Bundle = ManyEntries();

const std::vector<std::vector<std::string>> Commands = {
    {"list", "many.bndl"},
    {"list", "--json", "many.bndl"},
    {"test", "many.bndl", "many.bndl"},
    {"test", "--json", "many.bndl"},
    {"cat", "many.bndl", "big"},
    {"cat", "many.bndl", "folder/entry-7-with-a-name-of-some-length"},
};

TEST(DftClosedPipe, APipeClosedBeforeTheRunEndsItQuietlyWith141) {
  const TempFolder folder;
  WriteFileBytes(folder / "many.bndl", Bundle);
  for (const auto& arguments : Commands) {
    const auto result = RunTool("dft", arguments, folder.Path(), OutputTo::ClosedPipe);
    EXPECT_EQ(result.StandardError, "") << arguments[0] << " " << arguments[1];
    EXPECT_EQ(result.ExitCode, 141) << arguments[0] << " " << arguments[1];
  }
}

// The shell's own view: head gets its line, and dft's exit status in the
// pipeline is that of a process ended by SIGPIPE, with nothing on standard
// error but the status the script itself prints.
TEST(DftClosedPipe, HeadTakesItsLinesAndDftEndsAsBySigpipe) {
  const TempFolder folder;
  WriteFileBytes(folder / "many.bndl", Bundle);
  const std::string script = "\"$0\" \"$@\" | head -c 20; ended=${PIPESTATUS[0]}; echo; echo \"dft $ended\" >&2";
  const struct {
    std::vector<std::string> Arguments;
    std::string Head;
  } runs[] = {
      {{"list", "many.bndl"}, "kind               size       packed  path"},
      {{"cat", "many.bndl", "big"}, std::string(20, 'b')},
  };
  for (const auto& [arguments, head] : runs) {
    std::vector<std::string> command{"bash", "-c", script, ToolPath("dft")};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const auto result = RunCommand(command, folder.Path());
    EXPECT_EQ(result.StandardOutput, head.substr(0, 20) + "\n") << arguments[0];
    EXPECT_EQ(result.StandardError, "dft 141\n") << arguments[0];
    EXPECT_EQ(result.ExitCode, 0) << arguments[0];
  }
}

} // namespace
