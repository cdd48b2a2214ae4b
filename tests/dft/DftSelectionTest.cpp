#include <gtest/gtest.h>

#include "support/ConsoleText.h"
#include "support/JsonLines.h"
#include "support/RunOnFiles.h"
#include "writers/ArchWriter.h"
#include "writers/BundleWriter.h"

// Choosing entries the same way in every command: list, test and cat take
// --include, --exclude and --ignore-case as extract does, and cat takes each
// entry by its path, by its index as messages name it, or by a pattern.

namespace {

using namespace testing_support;

// Entries 0 to 7, each's bytes one letter. Entry 3's name has a ".." part.
const std::string Bundle = MakeBundle({.Entries = {{"docs\\a.txt", "A"},
                                                   {"docs\\deep\\c.txt", "C"},
                                                   {"docs\\b.md", "B"},
                                                   {"..\\up", "U"},
                                                   {"readme.txt", "R"},
                                                   {"[x].txt", "X"},
                                                   {"Docs\\Upper.TXT", "P"},
                                                   {"docs\\a.txt", "N"}}});
// Entry 1's name lies outside the pool; entry 2 is of a packing method
// extraction skips.
const std::string Archive = MakeArch(OneFolder(
    "d", {StoredFile("s", "1"), {.Name = "y", .Data = "2", .NameOffset = 1000}, {.Name = "p", .PackMethod = 8, .Data = "x"}}));
const Tree Files{{"b.bndl", Bundle}, {"a.arch01", Archive}};

struct CatRun {
  std::vector<std::string> Arguments; // after "cat"
  std::string Printed;
  std::vector<std::string> Errors;
  int ExitCode;
};

TEST(DftSelection, CatTakesPathsIndexesAndPatterns) {
  const CatRun runs[] = {
      // The later of two entries of one path, as extraction leaves it.
      {{"b.bndl", "docs/a.txt"}, "N", {}, 0},
      {{"b.bndl", "docs/*.txt"}, "N", {}, 0},
      {{"b.bndl", "docs"}, "NCB", {}, 0},
      {{"b.bndl", "docs/", "readme.txt", "docs/b.md"}, "NCBRB", {}, 0},
      {{"b.bndl", "**/*.txt"}, "NCRX", {}, 0},
      {{"b.bndl", "[x].txt"}, "X", {}, 0},
      {{"b.bndl", "[a-z]*"}, "NCBR", {}, 0},
      {{"b.bndl", "--ignore-case", "docs/*.txt"}, "NP", {}, 0},
      {{"b.bndl", "DOCS/a.txt"}, "", {"dft: b.bndl: DOCS/a.txt: no such entry"}, 1},
      {{"b.bndl", "nothing*", "readme.txt"}, "R", {"dft: b.bndl: nothing*: no such entry"}, 1},
      // By index, as messages name an entry; the order given, each time asked.
      {{"b.bndl", "#4", "#0", "#0", "#7"}, "RAAN", {}, 0},
      {{"b.bndl", "#8"}, "", {"dft: b.bndl: #8: no such entry"}, 1},
      {{"b.bndl", "#x"}, "", {"dft: b.bndl: #x: no such entry"}, 1},
      // A name refused for extraction is printed: cat writes no path.
      {{"b.bndl", "../up"}, "U", {}, 0},
      {{"b.bndl", "#3"}, "U", {}, 0},
      {{"a.arch01", "#1", "d/s"}, "21", {}, 0},
      {{"a.arch01", "#2"}, "", {"dft: a.arch01: #2: not extracted: packing method 8"}, 1},
      // A pattern leaves out what extraction skips.
      {{"a.arch01", "d/*"}, "1", {}, 0},
      // The includes, after the entries named; an exclude wins.
      {{"b.bndl", "--include", "docs", "--exclude", "**/*.md"}, "NC", {}, 0},
      {{"b.bndl", "readme.txt", "--include", "**.md", "--include", "*.TXT"}, "RB", {"dft: --include *.TXT: matched no entry"}, 1},
      {{"b.bndl", "docs/b.md", "--exclude", "**.md"}, "", {"dft: b.bndl: docs/b.md: no such entry"}, 1},
  };
  for (const auto& [arguments, printed, errors, exitCode] : runs) {
    std::vector<std::string> command{"cat"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const auto result = RunOnFiles("dft", Files, command);
    std::string what;
    for (const auto& word : arguments)
      what += word + " ";
    EXPECT_EQ(result.StandardOutput, printed) << what;
    EXPECT_EQ(result.StandardError, Lines(errors)) << what;
    EXPECT_EQ(result.ExitCode, exitCode) << what;
  }
}

// The paths that list --json gives, and the entries that test --json
// checked, for the same selection.
struct SelectionRun {
  std::vector<std::string> Patterns;
  std::vector<std::string> Listed;
  std::vector<std::string> Refused; // the paths of the problem records
  std::vector<std::string> Errors;  // on standard error
  int ExitCode;
};

TEST(DftSelection, ListAndTestTakeTheEntriesThatExtractTakes) {
  const SelectionRun runs[] = {
      {{},
       {"docs/a.txt", "docs/deep/c.txt", "docs/b.md", "../up", "readme.txt", "[x].txt", "Docs/Upper.TXT", "docs/a.txt"},
       {"../up"},
       {},
       1},
      {{"--include", "docs"}, {"docs/a.txt", "docs/deep/c.txt", "docs/b.md", "docs/a.txt"}, {}, {}, 0},
      {{"--include", "docs/*", "--exclude", "*/deep"}, {"docs/a.txt", "docs/b.md", "docs/a.txt"}, {}, {}, 0},
      {{"--include", "DOCS/*.txt", "--ignore-case"}, {"docs/a.txt", "Docs/Upper.TXT", "docs/a.txt"}, {}, {}, 0},
      {{"--exclude", "**"}, {}, {}, {}, 0},
      {{"--include", "*.TXT", "--include", "*.md"},
       {},
       {},
       {"dft: --include *.TXT: matched no entry", "dft: --include *.md: matched no entry"},
       1},
  };
  for (const auto& [patterns, listed, refused, errors, exitCode] : runs) {
    std::string what;
    for (const auto& word : patterns)
      what += word + " ";
    std::vector<std::string> list{"list", "--json"};
    list.insert(list.end(), patterns.begin(), patterns.end());
    list.push_back("b.bndl");
    const auto listing = RunOnFiles("dft", Files, list);
    std::vector<std::string> paths, problemPaths;
    for (const auto& object : ParseJsonLines(listing.StandardOutput)) {
      if (object.at("type") == "entry") paths.push_back(object.at("path"));
      if (object.at("type") == "problem") problemPaths.push_back(object.at("path"));
    }
    EXPECT_EQ(paths, listed) << what;
    EXPECT_EQ(problemPaths, refused) << what;
    EXPECT_EQ(listing.StandardError, Lines(errors)) << what;
    EXPECT_EQ(listing.ExitCode, exitCode) << what;

    std::vector<std::string> test = list;
    test[0] = "test";
    const auto tested = RunOnFiles("dft", Files, test);
    std::size_t checked = 0;
    for (const auto& object : ParseJsonLines(tested.StandardOutput))
      if (object.value("type", "") == "summary") checked = object.at("checked");
    EXPECT_EQ(checked, listed.size()) << what;
    EXPECT_EQ(tested.ExitCode, exitCode) << what;
  }
}

// An archive has no signature: only --format tells it here.
TEST(DftSelection, TheFormatIsNamedInAnyLetterCase) {
  for (const std::vector<std::string>& format : {std::vector<std::string>{"--format", "ARCH01"}, {"--format=Arch01"}}) {
    std::vector<std::string> arguments{"cat"};
    arguments.insert(arguments.end(), format.begin(), format.end());
    arguments.insert(arguments.end(), {"a.dat", "d/s"});
    const auto result = RunOnFiles("dft", {{"a.dat", Archive}}, arguments);
    EXPECT_EQ(result.StandardOutput, "1") << format.back();
    EXPECT_EQ(result.StandardError, "") << format.back();
    EXPECT_EQ(result.ExitCode, 0) << format.back();
  }
}

} // namespace
