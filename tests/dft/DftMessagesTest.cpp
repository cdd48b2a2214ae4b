/*
 * Runs dft on small trees of files and compares its exit code, standard output and standard error
 * with the texts expected. Each test walks a table whose rows pair an input with the message it
 * must give, and puts the fixed parts around that message itself. Every run here must end with
 * exit code 2. The texts are compared exactly, so a change of wording in dft has to be made here
 * too.
 */
#include <gtest/gtest.h>

#include "support/ConsoleText.h"
#include "support/RunOnFiles.h"
#include "writers/ArchWriter.h"
#include "writers/BundleWriter.h"

// What dft says when it cannot do what it was asked: what happened, once,
// in one voice (lower case, "dft: " first), the command-line parser's
// errors included.

namespace {

using namespace testing_support;

// Three entries, so that a failure reported once per entry would show as several lines.
const std::string Arch = MakeArch(OneFolder("d", {StoredFile("x", "1"), StoredFile("y", "2"), StoredFile("z", "3")}));
// Ends the messages for a missing or unknown command; rows that get past the command name go
// without it.
const std::string Commands = "the commands are list, test, cat, extract, pack and serve";

TEST(DftMessages, UsageErrorsSayWhatIsWrongInDftsWords) {
  // Each message stands without the leading "dft: ", which the loop adds. An option is named in
  // its long form even when given short: -o is reported as --output. The escape byte in one
  // command must come out as the four characters \033, so that the terminal does not act on it.
  const std::pair<std::vector<std::string>, std::string> wrong[] = {
      {{}, "no command given; " + Commands},
      {{"lst", "a.arch01"}, "lst: unknown command (did you mean list?); " + Commands},
      {{"extact", "a.arch01"}, "extact: unknown command (did you mean extract?); " + Commands},
      {{"LIST", "a.arch01"}, "LIST: unknown command (did you mean list?); " + Commands},
      {{"ca"}, "ca: unknown command (did you mean cat?); " + Commands},
      {{"help"}, "help: unknown command (did you mean dft --help?); " + Commands},
      {{"unpack", "a.arch01"}, "unpack: unknown command (did you mean pack?); " + Commands},
      {{"un\x1B[2Jpack"}, "un\\033[2Jpack: unknown command; " + Commands},
      {{"--bogus"}, "--bogus: unknown option before the command; " + Commands},
      {{"list"}, "no container given"},
      {{"cat", "a.arch01"}, "no entry or --include given"},
      {{"list", "--format", "zip", "a.arch01"}, "--format zip: give arch01, bndl or bank"},
      {{"list", "--format"}, "--format: a value is missing; give arch01, bndl or bank"},
      {{"list", "--verbose", "a.arch01"}, "--verbose: not expected here"},
      {{"extract", "-o"}, "--output: a value is missing"},
      {{"extract", "--overwrite", "--skip-existing", "a.arch01"}, "--overwrite and --skip-existing: not both"},
      {{"extract", "-o", "x", "-o", "y", "a.arch01"}, "--output: given more than once"},
      {{"pack", "--format", "arch01", "--level", "13", "s", "o"}, "--level 13: give 0 to 12"},
      {{"pack", "--format", "arch01", "--chunk-size", "0", "s", "o"}, "--chunk-size 0: give 1 to 1073741824"},
      {{"pack", "--format", "arch01"}, "no source given"},
  };
  for (const auto& [arguments, message] : wrong) {
    const auto result = RunOnFiles("dft", {{"a.arch01", Arch}}, arguments);
    const auto lines = SplitLines(result.StandardError);
    // Ends the test here if nothing was printed, since lines[0] below needs a line.
    ASSERT_FALSE(lines.empty()) << message;
    EXPECT_EQ(lines[0], "dft: " + message);
    // The size is tested first because a failed EXPECT_EQ above does not stop the test, and
    // lines[1] may not exist.
    EXPECT_TRUE(lines.size() > 1 && lines[1].starts_with("usage: dft list")) << message;
    EXPECT_EQ(result.StandardOutput, "") << message;
    EXPECT_EQ(result.ExitCode, 2) << message;
  }
}

// A file where the output folder belongs fails every entry alike: one
// message, and nothing is tried.
TEST(DftMessages, AnOutputFolderThatIsAFileIsSaidOnce) {
  // When the file is a parent of the folder asked for, the message names that parent: -o
  // out.txt/sub/ gives "dft: -o out.txt/sub/: out.txt is a file, not a folder".
  const std::pair<std::string, std::string> folders[] = {
      {"out.txt", "a file, not a folder"},
      {"out.txt/", "a file, not a folder"},
      {"out.txt/sub/", "out.txt is a file, not a folder"},
      {"d/out.txt/sub", "d/out.txt is a file, not a folder"},
  };
  for (const auto& [given, what] : folders) {
    const Tree files{{"a.arch01", Arch}, {"out.txt", "a file"}, {"d/out.txt", "a file"}};
    // The archive is given twice, so a message per container would show as well as one per entry.
    const auto run = RunInTree("dft", files, {"extract", "-o", given, "a.arch01", "a.arch01"});
    EXPECT_EQ(run.Result.StandardError, Lines({"dft: -o " + given + ": " + what}));
    EXPECT_EQ(run.Result.StandardOutput, "");
    EXPECT_EQ(run.Result.ExitCode, 2);
    // Nothing may be created or changed, not even beside the file in the way.
    EXPECT_EQ(run.After, WithFoldersOf(files));
  }
}

// A file whose format cannot be told is told what was found, and that
// --format decides; a folder is said to be one.
TEST(DftMessages, AContainerThatCannotBeReadSaysWhatWasFound) {
  const std::string decides = "; --format arch01, bndl or bank decides";
  const std::string found = "cannot tell the format: no .arch01 or .bndl extension, no BNDL signature, and ";
  // The trailing slash makes folder.bndl a folder, whose extension must not get it read as a
  // bundle. "BND" is one byte short of the signature.
  const Tree files{{"empty", ""}, {"one", "B"}, {"tiny", "BND"}, {"text", std::string(300, 't')}, {"folder.bndl/", ""}};
  const std::pair<std::string, std::string> containers[] = {
      {"empty", "cannot tell the format of an empty file" + decides},
      {"one", found + "1 byte is too few for a sound bank" + decides},
      {"tiny", found + "3 bytes are too few for a sound bank" + decides},
      {"text", found + "no sound bank's layout" + decides},
      {"folder.bndl", "a folder, not a container; -r reads the containers below it"},
  };
  for (const auto& [container, message] : containers) {
    const auto result = RunOnFiles("dft", files, {"test", container});
    EXPECT_EQ(result.StandardError, Lines({"dft: " + container + ": " + message}));
    // The same reason goes to both streams: after "dft: " on standard error, and after
    // "unreadable: " as the container's result.
    EXPECT_EQ(result.StandardOutput, Lines({container + ": unreadable: " + message}));
    EXPECT_EQ(result.ExitCode, 2) << container;
  }
}

} // namespace
