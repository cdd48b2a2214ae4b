/*
 * Runs the tobrel program on one bundle at a time and checks the console text, the exit code and
 * the complete folder tree that remains. The cases separate four outcomes: a refusal before
 * extraction, a success, an extraction that answers false, and an error that ends the program with
 * a report. The first three exit with 0 and differ in their closing line; the last exits with 1,
 * prints no closing line and reports on standard error. Under the delete switch the bundle
 * disappears only after a success, and entries written before a fault stay on disk.
 */
#include <filesystem>
#include <gtest/gtest.h>

#include "support/ConsoleText.h"
#include "support/FileTree.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"
#include "writers/ArchWriter.h"
#include "writers/BundleWriter.h"
#include "writers/ByteWriter.h"

namespace {

using namespace testing_support;

const std::string TobrelBanner = Banner("Tobrel v 0.1");

// A bundle of two entries: names of 5 and 7 bytes, one skipped value, data of
// 3 and 0 bytes.
std::string TwoEntryBundle(std::uint32_t reserved = 0) {
  // With its zero byte "first" needs 6 bytes and is filled up to 8, while "second2" needs exactly
  // 8, so the name table holds one name with filler and one without.
  return MakeBundle({.Entries = {{"first", "abc"}, {"second2", ""}}, .SkipCount = 1, .Reserved = reserved});
}

class Tobrel : public ::testing::Test {
protected:
  ProgramResult Run(const std::vector<std::string>& arguments, OutputTo output = OutputTo::Capture) {
    return RunTool("tobrel", arguments, folder.Path(), output);
  }
  void Put(const std::string& name, const std::string& bytes) { WriteFileBytes(folder / name, bytes); }
  // Folders appear in the tree with a trailing "/" and empty content, so comparing the whole tree
  // also catches a stray file or an unwanted empty folder.
  Tree Contents() const { return TreeContents(folder.Path()); }

  // GoogleTest builds a new fixture object for each test, so no test sees the files of another.
  TempFolder folder;
};

TEST_F(Tobrel, NoArgumentsPrintsBannerAndRefuses) {
  const auto result = Run({});
  EXPECT_EQ(result.StandardOutput, TobrelBanner + "No parameters specified!\n");
  EXPECT_EQ(result.StandardError, "");
  EXPECT_EQ(result.ExitCode, 0);
}

TEST_F(Tobrel, RefusalsTouchNothing) {
  Put("notes.TXT", TwoEntryBundle());
  Put("noext", TwoEntryBundle());
  Put("a.bndl.bak", TwoEntryBundle());
  // A folder is not accepted as input even when its name has the right extension.
  std::filesystem::create_directory(folder / "folder.bndl");
  const Tree before = Contents();
  const std::string notFound = "Input file not found or file was not specified!\n";
  // Existence is judged before the extension, since "missing.txt" is reported as not found. Only
  // the last extension counts, it is printed in lower case, and "-BATCH" is taken for a file name
  // because the switch is case-sensitive.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"-d"}, notFound},
      {{"missing.bndl"}, notFound},
      {{"folder.bndl"}, notFound},
      {{""}, notFound},
      {{"-BATCH"}, notFound},
      {{"missing.txt", "out"}, notFound},
      {{"notes.TXT"}, "Wrong file extension: .txt\n"},
      {{"noext"}, "Wrong file extension: \n"},
      {{"a.bndl.bak", "-d"}, "Wrong file extension: .bak\n"},
  };
  for (const auto& [arguments, line] : cases) {
    const auto result = Run(arguments);
    EXPECT_EQ(result.StandardOutput, TobrelBanner + line) << arguments[0];
    EXPECT_EQ(result.StandardError, "");
    EXPECT_EQ(result.ExitCode, 0);
  }
  EXPECT_EQ(Contents(), before);
}

TEST_F(Tobrel, ExtractsEveryEntryUnderItsName) {
  // The extension is accepted in upper case, and a reserved field with all bits set must not
  // influence the extraction.
  Put("in/A.BNDL", TwoEntryBundle(0xFFFFFFFF));
  const auto result = Run({"in/A.BNDL", "out"});
  EXPECT_EQ(result.StandardOutput, TobrelBanner + "Extracting: in/A.BNDL\nExtracting finished...\n");
  EXPECT_EQ(result.StandardError, "");
  EXPECT_EQ(result.ExitCode, 0);
  // The entry without data still yields a file, an empty one.
  EXPECT_EQ(
      Contents(),
      (Tree{{"in/", ""}, {"in/A.BNDL", TwoEntryBundle(0xFFFFFFFF)}, {"out/", ""}, {"out/first", "abc"}, {"out/second2", ""}}));
}

TEST_F(Tobrel, OutputFolderDefaultsToTheBundlesFolder) {
  Put("in/a.bndl", MakeBundle({.Entries = {{"x", "1"}}}));
  Put("b.bndl", MakeBundle({.Entries = {{"y", "2"}}}));
  EXPECT_EQ(Run({"in/a.bndl"}).ExitCode, 0);
  // A bundle named without a folder writes into the folder the tool was started in.
  EXPECT_EQ(Run({"b.bndl"}).ExitCode, 0);
  EXPECT_EQ(ReadFileBytes(folder / "in/x"), "1");
  EXPECT_EQ(ReadFileBytes(folder / "y"), "2");
}

TEST_F(Tobrel, NamesMakeTheirFoldersAndLaterEntriesWin) {
  const std::string big(70000, 'B'); // grows the entry buffer; the small entry after it reuses it
  // Both kinds of slash separate folders. The first two entries share one path, so the second has
  // to replace all 70000 bytes of the first with its own 5.
  const std::string bundle = MakeBundle({.Entries = {{"one\\two\\f.txt", big}, {"one\\two\\f.txt", "small"}, {"one/g", "g"}}});
  Put("a.bndl", bundle);
  Put("out/one/g", "an existing file is replaced");
  const auto result = Run({"a.bndl", "out/"});
  EXPECT_EQ(result.StandardOutput, TobrelBanner + "Extracting: a.bndl\nExtracting finished...\n");
  EXPECT_EQ(result.ExitCode, 0);
  EXPECT_EQ(Contents(), (Tree{{"a.bndl", bundle},
                              {"out/", ""},
                              {"out/one/", ""},
                              {"out/one/g", "g"},
                              {"out/one/two/", ""},
                              {"out/one/two/f.txt", "small"}}));
}

TEST_F(Tobrel, LargeEntriesArriveWhole) {
  // Large enough to be written from the bundle's pages, where the system
  // does: the first left in the bundle and written a window at a time, the
  // last mapped whole; at odd offsets, with a small entry between them.
  const std::string first = NoisyBytes(9000001), last = NoisyBytes(2500003).substr(3);
  // The one-byte entry between the large ones moves the start of the last one, so its data does
  // not begin at a convenient boundary.
  const std::string bundle = MakeBundle({.Entries = {{"first", first}, {"small", "s"}, {"last", last}}});
  Put("a.bndl", bundle);
  EXPECT_EQ(Run({"a.bndl", "out"}).ExitCode, 0);
  EXPECT_EQ(Contents(), (Tree{{"a.bndl", bundle}, {"out/", ""}, {"out/first", first}, {"out/small", "s"}, {"out/last", last}}));
}

TEST_F(Tobrel, EmptyBundlesSucceedWithoutCreatingAnything) {
  // An entry count of 0 or a name table size of 0 is enough to make a bundle empty, whatever the
  // other fields claim or the entries hold.
  const std::string cases[] = {
      MakeBundle({.Entries = {{"x", "1"}}, .EntryCount = 0}),
      MakeBundle({.Entries = {}, .EntryCount = 0, .NameTableSize = 1000}),
      MakeBundle({.Entries = {{"x", "1"}}, .NameTableSize = 0}),
  };
  for (const auto& bundle : cases) {
    Put("e.bndl", bundle);
    const auto result = Run({"e.bndl", "out"});
    EXPECT_EQ(result.StandardOutput, TobrelBanner + "Extracting: e.bndl\nExtracting finished...\n");
    EXPECT_EQ(result.ExitCode, 0);
    // Each round overwrites e.bndl, so the tree holds just that file unless a run wrongly creates
    // "out".
    EXPECT_EQ(Contents(), (Tree{{"e.bndl", bundle}}));
  }
}

TEST_F(Tobrel, FalseAnswersKeepTheBundleUnderDelete) {
  // Each bundle makes the extractor answer false; earlier entries stay written.
  struct Case {
    const char* What;
    std::string Bundle;
    Tree Written;
  };
  // A ".." part is refused wherever it stands in the name, and no folder "d" is left behind for
  // "d/../../b". In the short name table "a" uses up all 4 bytes, so the second entry finds no
  // name; "abc" has no zero byte at all, so not even the first entry is written.
  const Case cases[] = {
      {"magic differs in case", MakeBundle({.Entries = {{"x", "1"}}, .Magic = "bndl"}), {}},
      {"magic of another kind", MakeBundle({.Entries = {{"x", "1"}}, .Magic = "BNDX"}), {}},
      {"parent folder first", MakeBundle({.Entries = {{"a", "1"}, {"..\\b", "2"}}}), {{"out/", ""}, {"out/a", "1"}}},
      {"parent folder later", MakeBundle({.Entries = {{"a", "1"}, {"d/../../b", "2"}}}), {{"out/", ""}, {"out/a", "1"}}},
      {"fewer names than entries",
       MakeBundle({.Entries = {{"a", "1"}, {"b", "2"}}, .NameTable = std::string("a\0ff", 4)}),
       {{"out/", ""}, {"out/a", "1"}}},
      {"last name without its zero", MakeBundle({.Entries = {{"abc", "1"}}, .NameTable = "abc"}), {}},
  };
  for (const auto& c : cases) {
    // A folder of its own for each case keeps files written by an earlier case out of the
    // comparison.
    TempFolder fresh;
    WriteFileBytes(fresh / "f.bndl", c.Bundle);
    const auto result = RunTool("tobrel", {"f.bndl", "out", "-d"}, fresh.Path());
    EXPECT_EQ(result.StandardOutput, TobrelBanner + "Extracting: f.bndl\nExtracting failed!\n") << c.What;
    EXPECT_EQ(result.ExitCode, 0) << c.What;
    EXPECT_EQ(TreeContents(fresh.Path()), With(c.Written, {{"f.bndl", c.Bundle}})) << c.What;
  }
}

TEST_F(Tobrel, DeleteSwitchAtAnyPosition) {
  const std::string bundle = MakeBundle({.Entries = {{"x", "1"}}});
  // A successful run with "-d" deletes the bundle, so it is put back before each following run.
  Put("a.bndl", bundle);
  EXPECT_EQ(Run({"a.bndl", "-d"}).StandardOutput, TobrelBanner + "Extracting: a.bndl\nExtracting finished...\n");
  EXPECT_EQ(Contents(), (Tree{{"-d/", ""}, {"-d/x", "1"}})) << "the switch also names the output folder";
  Put("a.bndl", bundle);
  EXPECT_EQ(Run({"a.bndl", "out", "-d"}).ExitCode, 0);
  EXPECT_EQ(Contents(), (Tree{{"-d/", ""}, {"-d/x", "1"}, {"out/", ""}, {"out/x", "1"}}));
  Put("a.bndl", bundle);
  EXPECT_EQ(Run({"a.bndl", "out2", "-D"}).ExitCode, 0);
  EXPECT_TRUE(std::filesystem::exists(folder / "a.bndl")) << "-D is not the switch";
  EXPECT_EQ(ReadFileBytes(folder / "out2/x"), "1");
}

struct FailureCase {
  const char* What;
  std::string Bundle;
  std::string Message;
  // What the run leaves besides the bundle itself, with paths relative to the temporary folder.
  Tree Written;
};

TEST_F(Tobrel, FailuresEndWithTheReport) {
  const std::string cut = MakeBundle({.Entries = {{"a", "11"}, {"b", "22"}, {"c", "333"}}});
  // Each error strikes while reading or writing, after the tool has announced the bundle. In the 2
  // GiB case the field at byte 16 claims 0x20000000 skipped values, which at 4 bytes each reach
  // 0x80000000. The oversized entry leaves no "out" folder, so its size is found out before
  // anything is created. An empty name leaves the output folder itself as the target, which cannot
  // be written as a file.
  const FailureCase cases[] = {
      {"shorter than a header", "BNDL\0\0\0", ReadBeyondEndMessage, {}},
      {"ends inside the name table",
       MakeBundle({.Entries = {{"a", "1"}}, .NameTableSize = 400}).substr(0, 30),
       ReadBeyondEndMessage,
       {}},
      {"skipped table past the end",
       MakeBundle({.Entries = {{"a", "1"}}, .SkipCount = 1}).substr(0, 30),
       ReadBeyondEndMessage,
       {}},
      {"skipped table past 2 GiB", WithU32At(MakeBundle({.Entries = {{"a", "1"}}}), 16, 0x20000000), "I/O error 131.", {}},
      {"cut inside the third entry",
       cut.substr(0, cut.size() - 1),
       ReadBeyondEndMessage,
       {{"out/", ""}, {"out/a", "11"}, {"out/b", "22"}}},
      {"size far beyond the file", WithU32At(MakeBundle({.Entries = {{"a", "1"}}}), 32, 0xFFFFFFF0), ReadBeyondEndMessage, {}},
      {"empty name", MakeBundle({.Entries = {{"a", "1"}, {"", "2"}}}), AccessDeniedMessage, {{"out/", ""}, {"out/a", "1"}}},
  };
  for (const auto& c : cases) {
    TempFolder fresh;
    WriteFileBytes(fresh / "f.bndl", c.Bundle);
    const auto result = RunTool("tobrel", {"f.bndl", "out", "-d"}, fresh.Path());
    // Neither "finished" nor "failed" follows the first line; this tells an error from an
    // extraction that answered false.
    EXPECT_EQ(result.StandardOutput, TobrelBanner + "Extracting: f.bndl\n") << c.What;
    EXPECT_TRUE(IsFailureReport(result.StandardError, "EInOutError", "tobrel", c.Message))
        << c.What << ": " << result.StandardError;
    EXPECT_EQ(result.ExitCode, 1) << c.What;
    EXPECT_EQ(TreeContents(fresh.Path()), With(c.Written, {{"f.bndl", c.Bundle}})) << c.What;
  }
}

TEST_F(Tobrel, OutputBelowAFileIsAnInvalidFilename) {
  Put("a.bndl", MakeBundle({.Entries = {{"x", "1"}}}));
  Put("plain", "not a folder");
  // The entry's path would be plain/x, and a file cannot have anything below it.
  const auto result = Run({"a.bndl", "plain"});
  EXPECT_TRUE(IsFailureReport(result.StandardError, "EInOutError", "tobrel", InvalidFilenameMessage)) << result.StandardError;
  EXPECT_EQ(result.ExitCode, 1);
}

} // namespace
