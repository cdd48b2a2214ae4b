/*
 * Runs the tobrel program in batch mode on small folder trees and compares its console text, its
 * exit code and the files it leaves. Bundles are written into a temporary folder, the tool is
 * started inside it, and the output or the tree is inspected afterwards. The order of a walk is
 * not fixed, so tests with several result lines compare them as a set or by their places. A
 * refused bundle costs one result line and leaves the exit code 0, while a bundle cut short ends
 * the whole run with exit code 1.
 */
#include <filesystem>
#include <gtest/gtest.h>

#include "support/BundlesToWalk.h"
#include "support/ConsoleText.h"
#include "support/FileTree.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"
#include "writers/BundleWriter.h"

namespace {

using namespace testing_support;

// The whole standard output of a batch run whose result lines come in the
// order given.
std::string BatchOutput(const std::vector<std::string>& resultLines) {
  return Console("tobrel", BatchLines("bndl", resultLines));
}

class TobrelBatch : public ::testing::Test {
protected:
  // The tool starts inside the test's folder, so a relative argument such as "src" resolves there
  // and comes back at the head of the printed paths.
  ProgramResult Run(const std::vector<std::string>& arguments) { return RunTool("tobrel", arguments, folder.Path()); }
  void Put(const std::string& name, const std::string& bytes) { WriteFileBytes(folder / name, bytes); }

  TempFolder folder;
};

TEST_F(TobrelBatch, MissingOrEmptySourcesGiveNoResultLines) {
  std::filesystem::create_directory(folder / "empty");
  Put("other/readme.txt", "x");
  // No bundle lies anywhere in the folder, so the run with "-d" in the source's place has nothing
  // to extract or delete, however that argument is read.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"-batch", "empty"}, {"-batch", "other", "out"}, {"-batch", "missing"}, {"-batch", "-d"}}) {
    const auto result = Run(arguments);
    EXPECT_EQ(result.StandardOutput, BatchOutput({})) << arguments[1];
    EXPECT_EQ(result.ExitCode, 0);
  }
  // The output folder was named in the second run, yet a walk that extracts nothing must not
  // create it.
  EXPECT_FALSE(std::filesystem::exists(folder / "out"));
}

TEST_F(TobrelBatch, WalksTheTreeIntoTheMirroredOutput) {
  // A name that begins with a dot hides nothing from the walk.
  const BundlesToWalk bundles = BundlesEveryWalkTakes();
  MakeTree(folder / "src", With(bundles.Sources, {{".hidden.bndl", OneEntryBundle("h", "4")}}));
  const auto result = Run({"-batch", "src", "out"});
  EXPECT_EQ(result.ExitCode, 0);
  EXPECT_EQ(result.StandardError, "");

  // The walk's order is the folder listing's: result lines in any order.
  const BatchConsole console = ParseBatchConsole(result.StandardOutput);
  EXPECT_EQ(console.Frame, BatchFrame("tobrel", "bndl")) << result.StandardOutput;
  // The extension matches in either case, a folder named like a bundle is walked, and a file
  // called just ".bndl" counts as a bundle. The failed bundle takes its line among the others and
  // does not change the exit code.
  EXPECT_EQ(console.ResultSet(),
            (std::multiset<std::string>{"Extracting successfull: src/a.bndl", "Extracting successfull: src/x/y/B.BNDL",
                                        "Extracting successfull: src/dir.bndl/.bndl", "Extracting successfull: src/.hidden.bndl",
                                        "Extracting failed: src/bad.bndl"}));
  EXPECT_EQ(TreeContents(folder / "out"), With(bundles.Output, {{"h", "4"}}));
}

TEST_F(TobrelBatch, SubfoldersAreWalkedWhereTheyAreMet) {
  // Many siblings around one subfolder: whatever the enumeration order, the
  // subfolder's lines stand together.
  for (int i = 0; i < 20; ++i)
    Put("src/f" + std::to_string(i) + ".bndl", OneEntryBundle("f" + std::to_string(i), ""));
  for (int i = 0; i < 5; ++i)
    Put("src/sub/g" + std::to_string(i) + ".bndl", OneEntryBundle("g" + std::to_string(i), ""));
  const BatchConsole console = ParseBatchConsole(Run({"-batch", "src", "out"}).StandardOutput);
  EXPECT_EQ(console.Results.size(), 25u);
  const auto subfolderLines = PlacesOfLinesStartingWith(console.Results, "Extracting successfull: src/sub/");
  // Stops the test here on a wrong count, because front() and back() below need a list that is not
  // empty.
  ASSERT_EQ(subfolderLines.size(), 5u);
  // Five places without a gap differ by 4 from first to last, as 7 to 11 do; a sibling's line
  // among them would make the difference larger.
  EXPECT_EQ(subfolderLines.back() - subfolderLines.front(), 4u);
}

TEST_F(TobrelBatch, DefaultsExtractBesideTheSources) {
  Put("a.bndl", OneEntryBundle("a1", "1"));
  Put("src/b.bndl", OneEntryBundle("b1", "2"));
  auto result = Run({"-batch"});
  EXPECT_EQ(result.ExitCode, 0);
  // Without a source the walk starts at ".", which is why the paths begin with "./".
  EXPECT_EQ(ParseBatchConsole(result.StandardOutput).ResultSet(),
            (std::multiset<std::string>{"Extracting successfull: ./a.bndl", "Extracting successfull: ./src/b.bndl"}));
  EXPECT_EQ(ReadFileBytes(folder / "a1"), "1");
  EXPECT_EQ(ReadFileBytes(folder / "src/b1"), "2");

  Put("two/c.bndl", OneEntryBundle("c1", "3"));
  result = Run({"-batch", "two"});
  // Only one bundle lies below "two", so the order is certain and the whole output can be
  // compared.
  EXPECT_EQ(result.StandardOutput, BatchOutput({"Extracting successfull: two/c.bndl"}));
  EXPECT_EQ(ReadFileBytes(folder / "two/c1"), "3");
}

TEST_F(TobrelBatch, DeleteRemovesOnlySuccessfulBundles) {
  // The name ".." makes the extraction fail without ending the run, so this bundle must survive
  // the delete switch.
  const std::string bad = MakeBundle({.Entries = {{"..", "1"}}});
  Put("src/good.bndl", OneEntryBundle("g", "1"));
  Put("src/bad.bndl", bad);
  Put("target.bndl", OneEntryBundle("t", "2"));
  // A relative link target is resolved from the link's own folder, here src, hence the "../".
  std::filesystem::create_symlink("../target.bndl", folder / "src/link.bndl");
  std::filesystem::create_directory(folder / "elsewhere");
  Put("elsewhere/e.bndl", OneEntryBundle("e", "3"));
  std::filesystem::create_directory_symlink("../elsewhere", folder / "src/linked.bndl");
  const auto result = Run({"-batch", "src", "out", "-d"});
  EXPECT_EQ(result.ExitCode, 0);
  // The absence of out/e shows that the linked folder was not walked, and src/good.bndl is gone
  // because its extraction succeeded.
  EXPECT_EQ(TreeContents(folder.Path()), (Tree{{"elsewhere/", ""},
                                               {"elsewhere/e.bndl", OneEntryBundle("e", "3")},
                                               {"out/", ""},
                                               {"out/g", "1"},
                                               {"out/t", "2"},
                                               {"src/", ""},
                                               {"src/bad.bndl", bad},
                                               {"target.bndl", OneEntryBundle("t", "2")}}))
      << "a link to a file is extracted and removed, its target stays; a link to a folder is left alone";
}

TEST_F(TobrelBatch, FailureStopsTheWalkWithTheReport) {
  // Only the first 30 bytes are kept, so reading runs past the end: the error ends the run before
  // any result line is printed.
  Put("src/cut.bndl", OneEntryBundle("c", "12345").substr(0, 30));
  const auto result = Run({"-batch", "src", "out"});
  EXPECT_EQ(result.StandardOutput, Console("tobrel", {"Extracting bndl files started...", std::string(32, '-')}));
  EXPECT_TRUE(IsFailureReport(result.StandardError, "EInOutError", "tobrel", ReadBeyondEndMessage));
  EXPECT_EQ(result.ExitCode, 1);
}

} // namespace
