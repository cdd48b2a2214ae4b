#include <gtest/gtest.h>

#include "support/ConsoleText.h"
#include "support/FileTree.h"
#include "support/JsonLines.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"
#include "writers/ArchWriter.h"
#include "writers/BundleWriter.h"
#include "writers/SoundBankWriter.h"

// A container given as "-" is standard input, read through a pipe as from
// curl; its copy in a temporary file is gone when dft ends.

namespace {

using namespace testing_support;

const std::string Arch = MakeArch(OneFolder("d", {StoredFile("x", "1")}));
const std::string Bundle = MakeBundle({.Entries = {{"b", "22"}, {"c\\d", "333"}}});
const std::string Sound(30, 'a');
const std::string Bank = MakeSoundBank({.Entries = {{Sound}}});

struct PipedRun {
  std::string Container; // the file piped in
  std::string Arguments; // dft's, as the shell reads them
  std::string Printed;
  Tree Written; // below out/
};

TEST(DftStandardInput, ADashReadsTheContainerFromAPipe) {
  const PipedRun runs[] = {
      {"b.bndl", "cat - c/d b", "33322", {}},
      {"a.arch01", "cat --format arch01 - d/x", "1", {}},
      // A bank's sounds are named after the container as given.
      {"voices.dat", "cat --format bank -- - -0.wav", WaveFile({Sound}), {}},
      {"b.bndl", "extract -o out -", "", {{"b", "22"}, {"c/d", "333"}}},
  };
  for (const auto& [container, arguments, printed, written] : runs) {
    const TempFolder folder;
    MakeTree(folder.Path(), {{"a.arch01", Arch}, {"b.bndl", Bundle}, {"voices.dat", Bank}, {"tmp/", ""}});
    const auto result =
        RunCommand({"sh", "-c", "cat " + container + " | TMPDIR=tmp '" + ToolPath("dft") + "' " + arguments}, folder.Path());
    EXPECT_TRUE(result.StandardOutput == printed) << arguments;
    EXPECT_EQ(result.StandardError, "") << arguments;
    EXPECT_EQ(result.ExitCode, 0) << arguments;
    EXPECT_EQ(TreeContents(folder / "out"), WithFoldersOf(written)) << arguments;
    // The copy of standard input is gone.
    EXPECT_EQ(TreeContents(folder / "tmp"), Tree{}) << arguments;
  }
}

// Standard input is read once: every "-" of a run reads the same copy, and
// JSON names the container "-".
TEST(DftStandardInput, EveryDashOfARunReadsTheOneCopy) {
  const TempFolder folder;
  MakeTree(folder.Path(), {{"b.bndl", Bundle}});
  const auto result = RunCommand({"sh", "-c", "'" + ToolPath("dft") + "' test --json - b.bndl - < b.bndl"}, folder.Path());
  std::vector<std::pair<std::string, std::uint64_t>> summaries;
  for (const auto& object : ParseJsonLines(result.StandardOutput))
    if (object.value("type", "") == "summary") summaries.emplace_back(object.at("container"), object.at("checked"));
  const std::vector<std::pair<std::string, std::uint64_t>> expected{{"-", 2}, {"b.bndl", 2}, {"-", 2}};
  EXPECT_EQ(summaries, expected);
  EXPECT_EQ(result.StandardError, "");
  EXPECT_EQ(result.ExitCode, 0);
}

} // namespace
