/*
 * Checks PathPattern mostly by tables: a row holds a pattern with the paths it must match and
 * those it must not, and ExpectCases compiles the pattern once and puts both lists through
 * Matches. Three tests supply such tables, for whole paths, for folders and for ignored letter
 * case. The last builds its pattern directly, to try a long run of stars on a long path.
 */
#include <gtest/gtest.h>

#include "library/PathPattern.h"

// The shell patterns of dft extract, case by case: each pattern against the
// paths it takes and the paths it leaves.

namespace {

using namespace dft;

struct PatternCase {
  // Either list may be empty and then checks nothing: "**" leaves no path, "[/]" takes none.
  std::string Pattern;
  std::vector<std::string> Takes;
  std::vector<std::string> Leaves;
};

// N is deduced from the table, so rows can be added without keeping a count. The EXPECT macros let
// later rows run after a mismatch, and the message names the pattern and path.
template <std::size_t N>
void ExpectCases(const PatternCase (&cases)[N], PathPattern::LetterCase letterCase = PathPattern::LetterCase::Counts) {
  for (const auto& [pattern, takes, leaves] : cases) {
    const PathPattern compiled(pattern, letterCase);
    for (const auto& path : takes)
      EXPECT_TRUE(compiled.Matches(path)) << pattern << " should take " << path;
    for (const auto& path : leaves)
      EXPECT_FALSE(compiled.Matches(path)) << pattern << " should leave " << path;
  }
}

TEST(PathPattern, MatchesWholePathsAsTheShellDoesWithDoubleStarsAcrossFolders) {
  // A star stops at a slash, so "*.txt" leaves "a/b.txt", yet it takes "a.txt/b" because "a.txt"
  // matches as a folder above it. Matching goes by bytes: "[\x80-\xFF]?" takes a two-byte letter,
  // one byte for each part. An unclosed bracket stands for itself.
  const PatternCase cases[] = {
      {"readme.txt", {"readme.txt"}, {"readme.tx", "readme.txt2", "a/readme.txt", "Readme.txt", ""}},
      {"", {""}, {"a"}},
      {"*", {"a", "", ".hidden", "a.b.c", "a/b"}, {"/"}},
      {"*.txt", {"a.txt", ".txt", "a.txt/b"}, {"a/b.txt", "a.TXT"}},
      {"a*b*c", {"abc", "axxbyyc", "abbbc", "acbc"}, {"ab", "a/bc", "ab/c"}},
      {"?", {"a", "?", "*"}, {"", "ab", "/"}},
      {"a?c", {"abc", "a.c"}, {"a/c", "ac", "abbc"}},
      {"**", {"", "a", "a/b/c", "/"}, {}},
      {"**/x", {"x", "a/x", "a/b/x", "x/a"}, {"ax", "a/bx"}},
      {"a/**", {"a/", "a/b", "a/b/c"}, {"a", "ab/c", "b/a/c"}},
      {"a/**/b", {"a/b", "a/x/b", "a/x/y/b", "a/b/c"}, {"a/xb", "ab", "a/bc"}},
      {"a**b", {"ab", "a/b", "ax/yb", "a/b/c"}, {"a/bc", "b"}},
      {"***/x", {"x", "a/x"}, {"ax"}},
      {"**/*.txt", {"a.txt", "d/a.txt", "d/e/a.txt", "d.txt/a"}, {"d/a.md"}},
      {"[abc]", {"a", "b", "c"}, {"d", "ab", ""}},
      {"[a-c]x", {"ax", "bx", "cx"}, {"dx", "-x"}},
      {"[!a-c]", {"d", "-", "z"}, {"a", "b", "/"}},
      {"[^a]", {"b"}, {"a", "/"}},
      {"[]a]", {"]", "a"}, {"b"}},
      {"[!]]", {"a"}, {"]"}},
      {"[a-]", {"a", "-"}, {"b"}},
      {"[/]", {}, {"/"}},
      {"x[", {"x["}, {"x", "xa"}},
      {"[ab", {"[ab"}, {"a"}},
      {"\\*", {"*"}, {"a", ""}},
      {"\\[a]", {"[a]"}, {"a"}},
      {"a\\", {"a\\"}, {"a"}},
      {"[\\]]", {"]"}, {"\\"}},
      {"\xC3\xA9*", {"\xC3\xA9t\xC3\xA9", "\xC3\xA9"}, {"e"}},
      {"[\x80-\xFF]?", {"\xC3\xA9"}, {"ea"}},
  };
  ExpectCases(cases);
}

// A pattern that names a folder takes everything below it, as tar does;
// "*" still stays within its level.
TEST(PathPattern, APatternThatNamesAFolderTakesEverythingBelowIt) {
  // The folder part must end at a slash, so "usr/bin" leaves "usr/bin2/ls", and it must start the
  // path, so "a/usr/bin/ls" is left too.
  const PatternCase cases[] = {
      {"usr/bin", {"usr/bin", "usr/bin/ls", "usr/bin/x/y"}, {"usr/bin2/ls", "usr/binx", "usr", "usr/sbin/ls", "a/usr/bin/ls"}},
      {"usr/bin/", {"usr/bin/", "usr/bin/ls", "usr/bin/x/y"}, {"usr/bin", "usr/bin2/ls"}},
      {"usr/share/doc/git/*",
       {"usr/share/doc/git/README", "usr/share/doc/git/contrib/x", "usr/share/doc/git/a/b/c"},
       {"usr/share/doc/git", "usr/share/doc/gitk/x"}},
      {"*/bin", {"usr/bin/ls", "bin/bin"}, {"usr/local/bin/ls", "bin"}},
      {"u?r", {"usr/bin/ls"}, {"usrx/a"}},
      {"/", {"/", "/a"}, {"a/"}},
  };
  ExpectCases(cases);
}

TEST(PathPattern, IgnoringTheCaseOfLettersAToZ) {
  // Ignoring case also holds inside a negated set: "[!A]" leaves "a". Letters beyond ASCII keep
  // their case, as the last row shows.
  const PatternCase cases[] = {
      {"Docs/*.TXT", {"docs/a.txt", "DOCS/B.Txt", "Docs/c.TXT"}, {"docs/a.md", "doc/a.txt"}},
      {"[a-c]x", {"AX", "bx", "Cx"}, {"dx", "DX"}},
      {"[!A]", {"b", "B"}, {"a", "A"}},
      {"\xC3\xA9", {"\xC3\xA9"}, {"\xC3\x89"}},
  };
  ExpectCases(cases, PathPattern::LetterCase::Ignored);
  // Without the second argument case counts; otherwise "Docs" would take "docs/a" as a path below
  // it.
  EXPECT_FALSE(PathPattern("Docs").Matches("docs/a"));
}

TEST(PathPattern, ManyStarsCostTimeInProportionToPatternAndPath) {
  // A backtracking matcher would try every way to share the a's among the
  // stars; this one walks the path once per star.
  const PathPattern compiled(std::string(30, '*') + "b");
  // With no "b" in the path, the match can fail only after the stars have been tried, the costly
  // case.
  const std::string path(100000, 'a');
  EXPECT_FALSE(compiled.Matches(path));
  EXPECT_TRUE(compiled.Matches(path + "b"));
}

} // namespace
