#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sstream>

#include "support/RunProgram.h"
#include "support/TempFolder.h"
#include "writers/BundleWriter.h"

namespace {

using namespace testing_support;
using Tree = std::map<std::string, std::string>;

const std::string Hyphens(32, '-');

std::string BatchOutput(const std::string& resultLines) {
  return Banner("Tobrel v 0.1") + "Extracting bndl files started...\n" + Hyphens + "\n" + resultLines + Hyphens +
         "\nExtracting bndl files finished...\n";
}

std::string OneEntry(const std::string& name, const std::string& data) { return MakeBundle({.Entries = {{name, data}}}); }

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class TobrelBatch : public ::testing::Test {
protected:
  ProgramResult Run(const std::vector<std::string>& arguments) { return RunTool("tobrel", arguments, folder.Path()); }
  void Put(const std::string& name, const std::string& bytes) { WriteFileBytes(folder / name, bytes); }

  TempFolder folder;
};

TEST_F(TobrelBatch, MissingOrEmptySourcesGiveNoResultLines) {
  std::filesystem::create_directory(folder / "empty");
  Put("other/readme.txt", "x");
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"-batch", "empty"}, {"-batch", "other", "out"}, {"-batch", "missing"}, {"-batch", "-d"}}) {
    const auto result = Run(arguments);
    EXPECT_EQ(result.StandardOutput, BatchOutput("")) << arguments[1];
    EXPECT_EQ(result.ExitCode, 0);
  }
  EXPECT_FALSE(std::filesystem::exists(folder / "out"));
}

TEST_F(TobrelBatch, WalksTheTreeIntoTheMirroredOutput) {
  Put("src/a.bndl", OneEntry("a", "1"));
  Put("src/x/y/B.BNDL", OneEntry("sub\\b", "2"));
  Put("src/dir.bndl/.bndl", OneEntry("c", "3"));    // a folder with the extension is walked; a whole-name extension counts
  Put("src/.hidden.bndl", OneEntry("h", "4"));
  Put("src/a.bndl.bak", OneEntry("no", "5"));
  Put("src/bad.bndl", MakeBundle({.Entries = {{"x", "1"}}, .Magic = "XXXX"}));
  const auto result = Run({"-batch", "src", "out"});
  EXPECT_EQ(result.ExitCode, 0);
  EXPECT_EQ(result.StandardError, "");

  const auto lines = Lines(result.StandardOutput);
  ASSERT_GE(lines.size(), 8u);
  EXPECT_EQ(result.StandardOutput, BatchOutput([&] {
              std::string middle;
              for (std::size_t i = 6; i + 2 < lines.size(); ++i) middle += lines[i] + "\n";
              return middle;
            }()));
  const std::set<std::string> resultLines(lines.begin() + 6, lines.end() - 2);
  EXPECT_EQ(resultLines, (std::set<std::string>{"Extracting successfull: src/a.bndl", "Extracting successfull: src/x/y/B.BNDL",
                                                 "Extracting successfull: src/dir.bndl/.bndl", "Extracting successfull: src/.hidden.bndl",
                                                 "Extracting failed: src/bad.bndl"}));
  EXPECT_EQ(resultLines.size(), lines.size() - 8) << "one line per bundle";

  const Tree out = TreeContents(folder / "out");
  EXPECT_EQ(out, (Tree{{"a", "1"},
                       {"x/", ""},
                       {"x/y/", ""},
                       {"x/y/sub/", ""},
                       {"x/y/sub/b", "2"},
                       {"dir.bndl/", ""},
                       {"dir.bndl/c", "3"},
                       {"h", "4"}}));
}

TEST_F(TobrelBatch, SubfoldersAreWalkedWhereTheyAreMet) {
  // Many siblings around one subfolder: whatever the enumeration order, the
  // subfolder's lines stand together.
  for (int i = 0; i < 20; ++i) Put("src/f" + std::to_string(i) + ".bndl", OneEntry("f" + std::to_string(i), ""));
  for (int i = 0; i < 5; ++i) Put("src/sub/g" + std::to_string(i) + ".bndl", OneEntry("g" + std::to_string(i), ""));
  const auto lines = Lines(Run({"-batch", "src", "out"}).StandardOutput);
  std::vector<std::size_t> subfolderLines;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].starts_with("Extracting successfull: src/sub/")) subfolderLines.push_back(i);
  }
  ASSERT_EQ(subfolderLines.size(), 5u);
  EXPECT_EQ(subfolderLines.back() - subfolderLines.front(), 4u);
}

TEST_F(TobrelBatch, DefaultsExtractBesideTheSources) {
  Put("a.bndl", OneEntry("a1", "1"));
  Put("src/b.bndl", OneEntry("b1", "2"));
  auto result = Run({"-batch"});
  EXPECT_EQ(result.ExitCode, 0);
  EXPECT_NE(result.StandardOutput.find("Extracting successfull: ./a.bndl\n"), std::string::npos);
  EXPECT_NE(result.StandardOutput.find("Extracting successfull: ./src/b.bndl\n"), std::string::npos);
  EXPECT_EQ(ReadFileBytes(folder / "a1"), "1");
  EXPECT_EQ(ReadFileBytes(folder / "src/b1"), "2");

  Put("two/c.bndl", OneEntry("c1", "3"));
  result = Run({"-batch", "two"});
  EXPECT_EQ(result.StandardOutput, BatchOutput("Extracting successfull: two/c.bndl\n"));
  EXPECT_EQ(ReadFileBytes(folder / "two/c1"), "3");
}

TEST_F(TobrelBatch, DeleteRemovesOnlySuccessfulBundles) {
  const std::string bad = MakeBundle({.Entries = {{"..", "1"}}});
  Put("src/good.bndl", OneEntry("g", "1"));
  Put("src/bad.bndl", bad);
  Put("target.bndl", OneEntry("t", "2"));
  std::filesystem::create_symlink("../target.bndl", folder / "src/link.bndl");
  std::filesystem::create_directory(folder / "elsewhere");
  Put("elsewhere/e.bndl", OneEntry("e", "3"));
  std::filesystem::create_directory_symlink("../elsewhere", folder / "src/linked.bndl");
  const auto result = Run({"-batch", "src", "out", "-d"});
  EXPECT_EQ(result.ExitCode, 0);
  EXPECT_EQ(TreeContents(folder.Path()), (Tree{{"elsewhere/", ""},
                                               {"elsewhere/e.bndl", OneEntry("e", "3")},
                                               {"out/", ""},
                                               {"out/g", "1"},
                                               {"out/t", "2"},
                                               {"src/", ""},
                                               {"src/bad.bndl", bad},
                                               {"target.bndl", OneEntry("t", "2")}}))
      << "a link to a file is extracted and removed, its target stays; a link to a folder is left alone";
}

TEST_F(TobrelBatch, FailureStopsTheWalkWithTheReport) {
  Put("src/cut.bndl", OneEntry("c", "12345").substr(0, 30));
  const auto result = Run({"-batch", "src", "out"});
  EXPECT_EQ(result.StandardOutput, Banner("Tobrel v 0.1") + "Extracting bndl files started...\n" + Hyphens + "\n");
  EXPECT_TRUE(IsFailureReport(result.StandardError, "EInOutError", "tobrel", "Read beyond end of file."));
  EXPECT_EQ(result.ExitCode, 1);
}

} // namespace
