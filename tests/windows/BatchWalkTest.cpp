/*
 * Runs tobrel and velkor with -batch on real folder trees, and compares the console output and the
 * files left with what is expected. Two tests describe a run as a WalkCase and leave the work to
 * ExpectWalk, which always passes -d, so they also show which sources are deleted. The last test
 * runs without -d and looks only at the places of the result lines.
 */
#include <windows.h>

#include <gtest/gtest.h>
#include <set>

#include "WindowsRuns.h"
#include "support/BundlesToWalk.h"
#include "support/ConsoleText.h"
#include "support/FileTree.h"
#include "support/TempFolder.h"
#include "writers/ArchWriter.h"
#include "writers/BundleWriter.h"

// The batch walk over a Windows folder tree: every entry the system lists,
// hidden and system ones too, result lines with the paths as the walk builds
// them, and the tree mirrored below the output folder.

namespace {

using namespace testing_support;
using namespace windows_testing;

// One run: the files it starts from and what it must print and leave. In a Tree a folder is a path
// ending in "/" with empty contents. The result lines are a multiset because their order depends
// on how the system lists entries, while a line printed twice must still count as a difference.
struct WalkCase {
  std::string Tool;
  std::string Kind;
  Tree Sources;                           // below src/
  std::vector<std::string> Hidden;        // sources made hidden
  std::vector<std::string> System;        // sources made hidden system files
  std::multiset<std::string> ResultLines; // in any order
  Tree Output;                            // below out/
  Tree SourcesLeft;                       // below src/, after -d
};

// Builds the sources, runs the tool on them with -d and checks both streams, the exit code and the
// whole tree, so a stray file anywhere in the folder fails the case.
void ExpectWalk(const WalkCase& c) {
  TempFolder folder;
  MakeTree(folder / "src", c.Sources);
  // Attributes can be set only on files that exist, so this follows MakeTree.
  for (const auto& path : c.Hidden)
    SetAttributes(folder / ("src/" + path), FILE_ATTRIBUTE_HIDDEN);
  for (const auto& path : c.System)
    SetAttributes(folder / ("src/" + path), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  const auto result = RunTyped(c.Tool, "-batch src out -d", folder.Path());
  EXPECT_EQ(result.StandardError, "");
  // Holds for runs with failed files too: both cases below contain some, and their failures appear
  // only as result lines.
  EXPECT_EQ(result.ExitCode, 0);
  const BatchConsole console = ParseBatchConsole(result.StandardOutput);
  EXPECT_EQ(console.Frame, BatchFrame(c.Tool, c.Kind)) << result.StandardOutput;
  EXPECT_EQ(console.ResultSet(), c.ResultLines);
  // Both expected trees are written relative to their own folder, so they get their prefixes here
  // before they are joined.
  EXPECT_EQ(TreeContents(folder.Path()), With(Below("out/", c.Output), Below("src/", c.SourcesLeft)));
}

// Hidden and system files, a hidden folder and a folder named like a bundle must all be walked.
// Sources that were extracted are gone afterwards, while failed ones and emptied folders stay.
TEST(WindowsWalk, EveryListedEntryIsLookedAt) {
  const BundlesToWalk bundles = BundlesEveryWalkTakes();
  // The second entry's name leads out of the output folder. The first, p, is already written when
  // the bundle fails, so p is expected in the output, q nowhere, and the source is kept despite
  // -d.
  const std::string parent = MakeBundle({.Entries = {{"p", "7"}, {"..\\q", "8"}}});
  // notes.txt holds a bundle that could be extracted, but it has no result line and stays: the
  // extension decides, not the contents. The output keeps the source's folder, so hidden
  // folder/f.bndl puts its entry f at out/hidden folder/f.
  ExpectWalk(
      {.Tool = "tobrel",
       .Kind = "bndl",
       .Sources = With(bundles.Sources, {{"hidden.bndl", OneEntryBundle("h", "4")},
                                         {"system.bndl", OneEntryBundle("s", "5")},
                                         {"hidden folder/f.bndl", OneEntryBundle("f", "6")},
                                         {"notes.txt", OneEntryBundle("no", "0")},
                                         {"parent.bndl", parent}}),
       .Hidden = {"hidden.bndl", "hidden folder"},
       .System = {"system.bndl"},
       .ResultLines = {"Extracting successfull: src\\a.bndl", "Extracting successfull: src\\x\\y\\B.BNDL",
                       "Extracting successfull: src\\dir.bndl\\.bndl", "Extracting successfull: src\\hidden.bndl",
                       "Extracting successfull: src\\system.bndl", "Extracting successfull: src\\hidden folder\\f.bndl",
                       "Extracting failed: src\\bad.bndl", "Extracting failed: src\\parent.bndl"},
       .Output = With(bundles.Output, {{"h", "4"}, {"s", "5"}, {"hidden folder/", ""}, {"hidden folder/f", "6"}, {"p", "7"}}),
       .SourcesLeft = {{"x/", ""},
                       {"x/y/", ""},
                       {"dir.bndl/", ""},
                       {"hidden folder/", ""},
                       {"a.bndl.bak", bundles.Sources.at("a.bndl.bak")},
                       {"notes.txt", OneEntryBundle("no", "0")},
                       {"bad.bndl", bundles.Sources.at("bad.bndl")},
                       {"parent.bndl", parent}}});
}

// Three spellings of the extension are taken, in the top folder and below it. Y.BNDL is left
// alone, as velkor looks for arch01 files here.
TEST(WindowsWalk, ArchivesByTheirExtensionInAnyCase) {
  const std::string stored = MakeArch({.Folders = {{.Name = "s", .Files = {{.Name = "f", .Data = "stored"}}}}});
  const std::string chunked =
      MakeArch({.Folders = {{.Name = "c", .Files = {{.Name = "g", .PackMethod = 9, .Data = ChunkRun({RawChunk("raw")})}}}}});
  // The chunk's bytes are not a zlib stream, so extraction fails after the file has been created:
  // sub/d/h is expected empty, and the archive stays.
  const std::string damaged =
      MakeArch({.Folders = {{.Name = "d", .Files = {{.Name = "h", .PackMethod = 9, .Data = ChunkRun({{8, 100, "not zlib"}})}}}}});
  ExpectWalk(
      {.Tool = "velkor",
       .Kind = "arch01",
       .Sources =
           {{"X.ARCH01", stored}, {"sub/y.Arch01", chunked}, {"sub/bad.arch01", damaged}, {"Y.BNDL", OneEntryBundle("b", "1")}},
       .ResultLines = {"Extracting successfull: src\\X.ARCH01", "Extracting successfull: src\\sub\\y.Arch01",
                       "Extracting failed: src\\sub\\bad.arch01"},
       .Output =
           {{"s/", ""}, {"s/f", "stored"}, {"sub/", ""}, {"sub/c/", ""}, {"sub/c/g", "raw"}, {"sub/d/", ""}, {"sub/d/h", ""}},
       .SourcesLeft = {{"sub/", ""}, {"sub/bad.arch01", damaged}, {"Y.BNDL", OneEntryBundle("b", "1")}}});
}

TEST(WindowsWalk, SubfoldersAreWalkedWhereTheyAreMet) {
  // Whatever order the system lists the entries in, the subfolder's lines
  // stand together.
  TempFolder folder;
  // Twelve bundles beside the subfolder and four inside it make the 16 result lines expected
  // below. Each entry has a name of its own, so no bundle overwrites another's output.
  for (int i = 0; i < 12; ++i)
    WriteFileBytes(folder / ("src/f" + std::to_string(i) + ".bndl"), OneEntryBundle("f" + std::to_string(i), ""));
  for (int i = 0; i < 4; ++i)
    WriteFileBytes(folder / ("src/sub/g" + std::to_string(i) + ".bndl"), OneEntryBundle("g" + std::to_string(i), ""));
  const BatchConsole console = ParseBatchConsole(RunTyped("tobrel", "-batch src out", folder.Path()).StandardOutput);
  EXPECT_EQ(PlacesOfLinesStartingWith(console.Results, "Extracting successfull: ").size(), 16u);
  const auto subfolderLines = PlacesOfLinesStartingWith(console.Results, "Extracting successfull: src\\sub\\g");
  // An assertion that stops the test, because front and back below need a vector that is not
  // empty.
  ASSERT_EQ(subfolderLines.size(), 4u);
  // Four lines in a row lie 3 apart from first to last, for example at places 5 to 8. A line of
  // the top folder between them would make the distance larger.
  EXPECT_EQ(subfolderLines.back() - subfolderLines.front(), 3u);
}

} // namespace
