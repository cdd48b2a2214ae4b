/*
 * Runs the dft program on small trees in temporary folders and checks which containers it picks,
 * in which order, with which messages and exit code. One table of runs reads the picks from the
 * JSON lines of dft test, a second test covers option combinations that are turned down, and the
 * last follows the picks through dft extract to the files written. The runs share one constant
 * tree, made anew for each, so no run sees what another left.
 */
#include <filesystem>
#include <gtest/gtest.h>

#include "support/ConsoleText.h"
#include "support/FileTree.h"
#include "support/JsonLines.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"
#include "writers/ArchWriter.h"
#include "writers/BundleWriter.h"
#include "writers/SoundBankWriter.h"

// dft -r: a folder given stands for the containers below it, found by their
// extension (or by --name), in the byte order of their paths.

namespace {

using namespace testing_support;

const std::string Arch = MakeArch(OneFolder("d", {StoredFile("x", "1")}));
const std::string Bundle = OneEntryBundle("b", "22");
const std::string Bank = MakeSoundBank({.Entries = {{std::string(30, 'a')}}});

// The names are the cases: extensions in mixed case, a folder called like a bundle, a bank whose
// extension does not tell its format, and a folder with nothing but a folder in it.
const Tree Files{
    {"data/b.bndl", Bundle},          {"data/A.ARCH01", Arch},   {"data/sub/c.Bndl", Bundle}, {"data/sub/deeper/d.arch01", Arch},
    {"data/notes.txt", "plain text"}, {"data/voices.dat", Bank}, {"data/folder.bndl/", ""},   {"empty/sub/", ""},
    {"single.bndl", Bundle},
};

struct RecursiveRun {
  std::vector<std::string> Arguments;  // after "test --json"
  std::vector<std::string> Containers; // of the summaries, in order
  // Compared with the whole of standard error, so an empty list demands silence.
  std::vector<std::string> Errors;
  int ExitCode;
};

TEST(DftRecursive, FoldersStandForTheContainersBelowThemInByteOrder) {
  // Upper case sorts before lower case in byte order: A.ARCH01 (0x41) comes before b.bndl (0x62).
  // The text file picked by --name is no container, hence exit code 2, yet the container after it
  // is still tested.
  const RecursiveRun runs[] = {
      {{"-r", "data"}, {"data/A.ARCH01", "data/b.bndl", "data/sub/c.Bndl", "data/sub/deeper/d.arch01"}, {}, 0},
      {{"--recursive", "data/"}, {"data/A.ARCH01", "data/b.bndl", "data/sub/c.Bndl", "data/sub/deeper/d.arch01"}, {}, 0},
      {{"-r", "--format", "bndl", "data"}, {"data/b.bndl", "data/sub/c.Bndl"}, {}, 0},
      {{"-r", "--format", "bank", "--name", "*.dat", "data"}, {"data/voices.dat"}, {}, 0},
      {{"-r", "--format", "bank", "--name", "*.DAT", "--ignore-case", "data"}, {"data/voices.dat"}, {}, 0},
      {{"-r", "--name", "*.txt", "--name", "c.*", "data"}, {"data/notes.txt", "data/sub/c.Bndl"}, {}, 2},
      {{"-r", "single.bndl", "data/sub", "empty"},
       {"single.bndl", "data/sub/c.Bndl", "data/sub/deeper/d.arch01"},
       {"dft: empty: no container below it"},
       1},
  };
  for (const auto& [arguments, containers, errors, exitCode] : runs) {
    const TempFolder folder;
    MakeTree(folder.Path(), Files);
    // A link to a folder is not followed: it may lead round in a circle.
    std::filesystem::create_directory_symlink("..", folder / "data/sub/up");
    std::vector<std::string> command{"test", "--json"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const auto result = RunTool("dft", command, folder.Path());
    std::string what;
    for (const auto& word : arguments)
      what += word + " ";
    std::vector<std::string> summarized;
    // A container that fails has a failure object instead of a summary; counting both keeps
    // notes.txt in the list at its place.
    for (const auto& object : ParseJsonLines(result.StandardOutput))
      if (object.value("type", "") == "summary" || object.value("type", "") == "failure")
        summarized.push_back(object.at("container"));
    EXPECT_EQ(summarized, containers) << what;
    EXPECT_EQ(result.StandardError, Lines(errors)) << what;
    EXPECT_EQ(result.ExitCode, exitCode) << what;
  }
}

// Both runs must end before any listing or summary is printed, so standard output stays empty.
TEST(DftRecursive, ABankNeedsANamePatternAndANamePatternNeedsR) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"list", "-r", "--format", "bank", "data"}, {"test", "--name", "*.dat", "data"}}) {
    const TempFolder folder;
    MakeTree(folder.Path(), Files);
    const auto result = RunTool("dft", arguments, folder.Path());
    EXPECT_EQ(result.StandardOutput, "");
    EXPECT_TRUE(result.StandardError.starts_with("dft: ")) << result.StandardError;
    EXPECT_EQ(result.ExitCode, 2);
  }
}

// extract -r with a folder per container keeps containers of one name in
// different folders apart.
TEST(DftRecursive, ExtractTakesTheContainersFound) {
  const TempFolder folder;
  MakeTree(folder.Path(), Files);
  const auto result = RunTool("dft", {"extract", "-r", "--into-folder-per-container", "-o", "out", "data/sub"}, folder.Path());
  EXPECT_EQ(result.StandardOutput, "");
  EXPECT_EQ(result.StandardError, "");
  EXPECT_EQ(result.ExitCode, 0);
  // In d/d/x the first d comes from d.arch01 without its extension, the second is the folder
  // inside that archive.
  EXPECT_EQ(TreeContents(folder / "out"), WithFoldersOf({{"c/b", "22"}, {"d/d/x", "1"}}));
}

} // namespace
