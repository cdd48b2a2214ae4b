#include <windows.h>

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

#include "WindowsRuns.h"
#include "writers/ArchWriter.h"
#include "writers/BundleWriter.h"

// The batch walk over a Windows folder tree: every entry the system lists,
// hidden and system ones too, result lines with the paths as the walk builds
// them, and the tree mirrored below the output folder.

namespace {

using namespace testing_support;
using namespace windows_testing;

// A batch run's console: the frame lines in their places and the result
// lines between them, in any order.
struct BatchConsole {
  std::vector<std::string> Frame;
  std::set<std::string> Results;
  std::size_t ResultLineCount = 0;
};

BatchConsole Parse(const std::string& output) {
  const auto lines = SplitLines(output);
  BatchConsole console;
  if (lines.size() < 8) return console;
  console.Frame.assign(lines.begin(), lines.begin() + 6);
  console.Frame.insert(console.Frame.end(), lines.end() - 2, lines.end());
  console.Results.insert(lines.begin() + 6, lines.end() - 2);
  console.ResultLineCount = lines.size() - 8;
  return console;
}

std::vector<std::string> Frame(const std::string& tool, const std::string& kind) {
  return SplitLines(Console(tool, BatchLines(kind, {})));
}

struct WalkCase {
  std::string Tool;
  std::string Kind;
  Tree Sources;                    // below src/
  std::vector<std::string> Hidden; // sources made hidden
  std::vector<std::string> System; // sources made hidden system files
  std::set<std::string> ResultLines;
  Tree Output;      // below out/
  Tree SourcesLeft; // below src/, after -d
};

void ExpectWalk(const WalkCase& c) {
  TempFolder folder;
  for (const auto& [path, bytes] : c.Sources)
    WriteFileBytes(folder / ("src/" + path), bytes);
  for (const auto& path : c.Hidden)
    SetAttributes(folder / ("src/" + path), FILE_ATTRIBUTE_HIDDEN);
  for (const auto& path : c.System)
    SetAttributes(folder / ("src/" + path), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  const auto result = RunTyped(c.Tool, "-batch src out -d", folder.Path());
  EXPECT_EQ(result.StandardError, "");
  EXPECT_EQ(result.ExitCode, 0);
  const auto console = Parse(result.StandardOutput);
  EXPECT_EQ(console.Frame, Frame(c.Tool, c.Kind)) << result.StandardOutput;
  EXPECT_EQ(console.Results, c.ResultLines);
  EXPECT_EQ(console.ResultLineCount, c.ResultLines.size()) << "one line per container";

  Tree expected;
  for (const auto& [path, bytes] : c.Output)
    expected["out/" + path] = bytes;
  for (const auto& [path, bytes] : c.SourcesLeft)
    expected["src/" + path] = bytes;
  expected["out/"] = expected["src/"] = "";
  EXPECT_EQ(TreeContents(folder.Path()), expected);
}

TEST(WindowsWalk, EveryListedEntryIsLookedAt) {
  const std::string bad = MakeBundle({.Entries = {{"x", "1"}}, .Magic = "XXXX"});
  const std::string parent = MakeBundle({.Entries = {{"p", "7"}, {"..\\q", "8"}}});
  ExpectWalk({.Tool = "tobrel",
              .Kind = "bndl",
              .Sources = {{"a.bndl", OneEntry("a", "1")},
                          {"x/y/Y.BNDL", OneEntry("sub\\b", "2")},
                          {"dir.bndl/.bndl", OneEntry("c", "3")}, // a folder with the extension is walked
                          {"hidden.bndl", OneEntry("h", "4")},
                          {"system.bndl", OneEntry("s", "5")},
                          {"hidden folder/f.bndl", OneEntry("f", "6")},
                          {"a.bndl.bak", OneEntry("no", "0")},
                          {"notes.txt", OneEntry("no", "0")},
                          {"bad.bndl", bad},
                          {"parent.bndl", parent}},
              .Hidden = {"hidden.bndl", "hidden folder"},
              .System = {"system.bndl"},
              .ResultLines = {"Extracting successfull: src\\a.bndl", "Extracting successfull: src\\x\\y\\Y.BNDL",
                              "Extracting successfull: src\\dir.bndl\\.bndl", "Extracting successfull: src\\hidden.bndl",
                              "Extracting successfull: src\\system.bndl", "Extracting successfull: src\\hidden folder\\f.bndl",
                              "Extracting failed: src\\bad.bndl", "Extracting failed: src\\parent.bndl"},
              .Output = {{"a", "1"},
                         {"x/", ""},
                         {"x/y/", ""},
                         {"x/y/sub/", ""},
                         {"x/y/sub/b", "2"},
                         {"dir.bndl/", ""},
                         {"dir.bndl/c", "3"},
                         {"h", "4"},
                         {"s", "5"},
                         {"hidden folder/", ""},
                         {"hidden folder/f", "6"},
                         {"p", "7"}},
              .SourcesLeft = {{"x/", ""},
                              {"x/y/", ""},
                              {"dir.bndl/", ""},
                              {"hidden folder/", ""},
                              {"a.bndl.bak", OneEntry("no", "0")},
                              {"notes.txt", OneEntry("no", "0")},
                              {"bad.bndl", bad},
                              {"parent.bndl", parent}}});
}

TEST(WindowsWalk, ArchivesByTheirExtensionInAnyCase) {
  const std::string stored = MakeArch({.Folders = {{.Name = "s", .Files = {{.Name = "f", .Data = "stored"}}}}});
  const std::string chunked =
      MakeArch({.Folders = {{.Name = "c", .Files = {{.Name = "g", .PackMethod = 9, .Data = ChunkRun({RawChunk("raw")})}}}}});
  const std::string damaged =
      MakeArch({.Folders = {{.Name = "d", .Files = {{.Name = "h", .PackMethod = 9, .Data = ChunkRun({{8, 100, "not zlib"}})}}}}});
  ExpectWalk(
      {.Tool = "velkor",
       .Kind = "arch01",
       .Sources = {{"X.ARCH01", stored}, {"sub/y.Arch01", chunked}, {"sub/bad.arch01", damaged}, {"Y.BNDL", OneEntry("b", "1")}},
       .ResultLines = {"Extracting successfull: src\\X.ARCH01", "Extracting successfull: src\\sub\\y.Arch01",
                       "Extracting failed: src\\sub\\bad.arch01"},
       .Output =
           {{"s/", ""}, {"s/f", "stored"}, {"sub/", ""}, {"sub/c/", ""}, {"sub/c/g", "raw"}, {"sub/d/", ""}, {"sub/d/h", ""}},
       .SourcesLeft = {{"sub/", ""}, {"sub/bad.arch01", damaged}, {"Y.BNDL", OneEntry("b", "1")}}});
}

TEST(WindowsWalk, SubfoldersAreWalkedWhereTheyAreMet) {
  // Whatever order the system lists the entries in, the subfolder's lines
  // stand together.
  TempFolder folder;
  for (int i = 0; i < 12; ++i)
    WriteFileBytes(folder / ("src/f" + std::to_string(i) + ".bndl"), OneEntry("f" + std::to_string(i), ""));
  for (int i = 0; i < 4; ++i)
    WriteFileBytes(folder / ("src/sub/g" + std::to_string(i) + ".bndl"), OneEntry("g" + std::to_string(i), ""));
  const auto lines = SplitLines(RunTyped("tobrel", "-batch src out", folder.Path()).StandardOutput);
  std::vector<std::size_t> subfolderLines;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].starts_with("Extracting successfull: src\\sub\\g")) subfolderLines.push_back(i);
  }
  ASSERT_EQ(subfolderLines.size(), 4u);
  EXPECT_EQ(subfolderLines.back() - subfolderLines.front(), 3u);
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& line) { return line.starts_with("Extracting successfull: "); }),
            16);
}

} // namespace
