#include <windows.h>

#include <filesystem>
#include <gtest/gtest.h>

#include "WindowsRuns.h"
#include "support/ConsoleText.h"
#include "support/FileTree.h"
#include "support/TempFolder.h"
#include "writers/BundleWriter.h"

// The command line as the system hands it over, split by the tool itself:
// bytes 1 to 32 separate, quotes group without any escape character, a quote
// pair where an argument would begin is no argument; then the rules of the
// arguments, folders and messages in their Windows forms.

namespace {

using namespace testing_support;
using namespace windows_testing;

const std::string NotFound = "Input file not found or file was not specified!";

// Every run starts from these files.
const Tree Start = {{"a.bndl", OneEntryBundle("x", "1")},
                    {"my file.bndl", OneEntryBundle("y", "2")},
                    {"in/", ""},
                    {"in/b.bndl", OneEntryBundle("z", "3")},
                    {"notes.TXT", OneEntryBundle("t", "4")},
                    {"noext", OneEntryBundle("t", "4")},
                    {"a.bndl.bak", OneEntryBundle("t", "4")},
                    {"folder.bndl/", ""},
                    {"dir.x/", ""},
                    {"dir.x/noext", OneEntryBundle("t", "4")}};

struct Case {
  std::string Typed;
  std::string Output; // the lines after the banner
  Tree Changes = {};  // files added to the start, or replaced
  std::vector<std::string> Deleted = {};
};

// Runs each case in a fresh folder made from Start and checks the console
// and the whole tree afterwards. The command line is the program, by default
// the tool's quoted path and a blank, then the case's arguments.
void ExpectCases(const std::string& tool, const std::vector<Case>& cases, const std::string& program = "") {
  for (const auto& c : cases) {
    TempFolder folder;
    MakeTree(folder.Path(), Start);
    const auto result = RunCommandLine((program.empty() ? "\"" + ToolPath(tool) + "\" " : program) + c.Typed, folder.Path());
    EXPECT_EQ(result.StandardOutput, Banner(Title(tool)) + c.Output) << tool << " " << c.Typed;
    EXPECT_EQ(result.StandardError, "") << c.Typed;
    EXPECT_EQ(result.ExitCode, 0) << c.Typed;
    Tree expected = With(Start, c.Changes);
    for (const auto& path : c.Deleted)
      expected.erase(path);
    EXPECT_EQ(TreeContents(folder.Path()), expected) << tool << " " << c.Typed;
  }
}

std::string Extracted(const std::string& input) { return Lines({"Extracting: " + input, "Extracting finished..."}); }

TEST(WindowsCommandLine, NoArgumentsPrintsBannerAndRefuses) {
  // Quote pairs and separators alone make no argument.
  for (const std::string typed : {"", "\"\"", " \t\"\" \"\"\x01"}) {
    ExpectCases("tobrel", {{typed, Lines({"No parameters specified!"})}});
    ExpectCases("velkor", {{typed, Lines({"No parameters specified!"})}});
    ExpectCases("miskan", {{typed, ""}});
  }
}

TEST(WindowsCommandLine, RefusalsTouchNothing) {
  ExpectCases("tobrel", {
                            {"-d", Lines({NotFound})},
                            {"-d a.bndl", Lines({NotFound})}, // the switch is still the first argument
                            {"-BATCH", Lines({NotFound})},
                            {"missing.bndl", Lines({NotFound})},
                            {"folder.bndl", Lines({NotFound})},
                            {"missing.txt out", Lines({NotFound})}, // existence is tested first
                            {"notes.TXT", Lines({"Wrong file extension: .txt"})},
                            {"\"notes.TXT", Lines({"Wrong file extension: .txt"})},
                            {"noext", Lines({"Wrong file extension: "})},
                            {"a.bndl.bak -d", Lines({"Wrong file extension: .bak"})},
                            {"dir.x\\noext", Lines({"Wrong file extension: "})},
                            {"dir.x/noext", Lines({"Wrong file extension: .x/noext"})}, // "/" does not end a folder part
                        });
  ExpectCases("velkor", {{"a.bndl", Lines({"Wrong file extension: .bndl"})}});
}

TEST(WindowsCommandLine, ArgumentsAndFolders) {
  ExpectCases("tobrel", {
                            {"a.bndl", Extracted("a.bndl"), {{"x", "1"}}},
                            {"A.BNDL out", Extracted("A.BNDL"), {{"out/", ""}, {"out/x", "1"}}},
                            {"a.bndl out\\", Extracted("a.bndl"), {{"out/", ""}, {"out/x", "1"}}},
                            {"\"a.bndl\" \"out dir\\\"", Extracted("a.bndl"), {{"out dir/", ""}, {"out dir/x", "1"}}},
                            {"a.bndl out\" \"dir", Extracted("a.bndl"), {{"out dir/", ""}, {"out dir/x", "1"}}},
                            {"\t\x01"
                             "a.bndl\x1Fout\x20",
                             Extracted("a.bndl"),
                             {{"out/", ""}, {"out/x", "1"}}},
                            {"\"my file.bndl\" out", Extracted("my file.bndl"), {{"out/", ""}, {"out/y", "2"}}},
                            {"my\" \"file.bndl", Extracted("my file.bndl"), {{"y", "2"}}},
                            {"\"my file.bndl", Extracted("my file.bndl"), {{"y", "2"}}},
                            {"\"\"a.bndl\"\" out", Extracted("a.bndl"), {{"out/", ""}, {"out/x", "1"}}},
                            // The default output folder is the input's folder part.
                            {"in\\b.bndl", Extracted("in\\b.bndl"), {{"in/z", "3"}}},
                            {".\\in\\b.bndl", Extracted(".\\in\\b.bndl"), {{"in/z", "3"}}},
                            {"in/b.bndl", Extracted("in/b.bndl"), {{"z", "3"}}},
                            // -d anywhere deletes, and still counts as a positional argument.
                            {"a.bndl -d", Extracted("a.bndl"), {{"-d/", ""}, {"-d/x", "1"}}, {"a.bndl"}},
                            {"a.bndl out -d", Extracted("a.bndl"), {{"out/", ""}, {"out/x", "1"}}, {"a.bndl"}},
                            {"a.bndl \"\" -d", Extracted("a.bndl"), {{"-d/", ""}, {"-d/x", "1"}}, {"a.bndl"}},
                            {"a.bndl out -D", Extracted("a.bndl"), {{"out/", ""}, {"out/x", "1"}}},
                        });
}

TEST(WindowsCommandLine, BatchFolders) {
  const auto batch = [](const std::vector<std::string>& resultLines) { return Lines(BatchLines("bndl", resultLines)); };
  ExpectCases(
      "tobrel",
      {
          {"-batch in", batch({"Extracting successfull: in\\b.bndl"}), {{"in/z", "3"}}},
          {"-batch in\\ out", batch({"Extracting successfull: in\\b.bndl"}), {{"out/", ""}, {"out/z", "3"}}},
          {"-batch \"in\\\" out", batch({"Extracting successfull: in\\b.bndl"}), {{"out/", ""}, {"out/z", "3"}}},
          {"-batch \"\" in", batch({"Extracting successfull: in\\b.bndl"}), {{"in/z", "3"}}},
          {"-batch in/ out", batch({"Extracting successfull: in/\\b.bndl"}), {{"out/", ""}, {"out/z", "3"}}},
          {"-batch in out -d", batch({"Extracting successfull: in\\b.bndl"}), {{"out/", ""}, {"out/z", "3"}}, {"in/b.bndl"}},
          {"-batch -d", batch({})},
          {"-batch missing out", batch({})},
      });
}

TEST(WindowsCommandLine, TheProgramPathIsArgumentZero) {
  TempFolder tools;
  const std::string copy = (tools / "tool dir" / "tobrel.exe").string();
  std::filesystem::create_directory(tools / "tool dir");
  ASSERT_NE(::CopyFileA(ToolPath("tobrel").c_str(), copy.c_str(), TRUE), 0);
  // Blanks inside its quotes are its own; a closing quote does not end it.
  ExpectCases("tobrel", {{"a.bndl out", Extracted("a.bndl"), {{"out/", ""}, {"out/x", "1"}}}}, "\"" + copy + "\" ");
  ExpectCases("tobrel", {{"a.bndl out", Lines({NotFound})}}, "\"" + copy + "\"");
}

TEST(WindowsCommandLine, BatchAloneWalksTheCurrentFolder) {
  TempFolder folder;
  WriteFileBytes(folder / "x/a.bndl", OneEntryBundle("a1", "1"));
  const auto result = RunTyped("tobrel", "-batch", folder.Path());
  EXPECT_EQ(result.StandardOutput, Console("tobrel", BatchLines("bndl", {"Extracting successfull: .\\x\\a.bndl"})));
  EXPECT_EQ(TreeContents(folder.Path()), (Tree{{"x/", ""}, {"x/a.bndl", OneEntryBundle("a1", "1")}, {"x/a1", "1"}}));
}

TEST(WindowsCommandLine, DriveRelativeInputExtractsIntoTheDrivesRoot) {
  // "C:a.bndl" is a.bndl in the current folder of drive C:, where the test
  // runs; its folder part "C:" becomes "C:\", the root.
  const std::string entry = "tools-test-drive-relative.txt";
  const std::filesystem::path written = "C:\\" + entry;
  std::filesystem::remove(written);
  TempFolder folder;
  ASSERT_EQ(folder.Path().root_name(), "C:");
  WriteFileBytes(folder / "a.bndl", OneEntryBundle(entry, "root"));
  const auto result = RunTyped("tobrel", "C:a.bndl", folder.Path());
  EXPECT_EQ(result.StandardOutput, Console("tobrel", {"Extracting: C:a.bndl", "Extracting finished..."}));
  EXPECT_EQ(result.ExitCode, 0);
  EXPECT_EQ(TreeContents(folder.Path()), (Tree{{"a.bndl", OneEntryBundle(entry, "root")}}));
  EXPECT_TRUE(std::filesystem::exists(written));
  if (std::filesystem::exists(written)) {
    EXPECT_EQ(ReadFileBytes(written), "root");
  }
  std::filesystem::remove(written);
}

} // namespace
