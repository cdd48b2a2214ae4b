#include <gtest/gtest.h>

#include "dft/PathPattern.h"

// The shell patterns of dft extract, case by case: each pattern against the
// paths it takes and the paths it leaves.

namespace {

struct PatternCase {
  std::string Pattern;
  std::vector<std::string> Takes;
  std::vector<std::string> Leaves;
};

TEST(PathPattern, MatchesWholePathsAsTheShellDoesWithDoubleStarsAcrossFolders) {
  const PatternCase cases[] = {
      {"readme.txt", {"readme.txt"}, {"readme.tx", "readme.txt2", "a/readme.txt", "Readme.txt", ""}},
      {"", {""}, {"a"}},
      {"*", {"a", "", ".hidden", "a.b.c"}, {"a/b", "/"}},
      {"*.txt", {"a.txt", ".txt"}, {"a/b.txt", "a.txt/b", "a.TXT"}},
      {"a*b*c", {"abc", "axxbyyc", "abbbc", "acbc"}, {"ab", "a/bc", "ab/c"}},
      {"?", {"a", "?", "*"}, {"", "ab", "/"}},
      {"a?c", {"abc", "a.c"}, {"a/c", "ac", "abbc"}},
      {"**", {"", "a", "a/b/c", "/"}, {}},
      {"**/x", {"x", "a/x", "a/b/x"}, {"ax", "a/bx", "x/a"}},
      {"a/**", {"a/", "a/b", "a/b/c"}, {"a", "ab/c", "b/a/c"}},
      {"a/**/b", {"a/b", "a/x/b", "a/x/y/b"}, {"a/xb", "ab", "a/b/c"}},
      {"a**b", {"ab", "a/b", "ax/yb"}, {"a/b/c"}},
      {"***/x", {"x", "a/x"}, {"ax"}},
      {"**/*.txt", {"a.txt", "d/a.txt", "d/e/a.txt"}, {"d/a.md", "d.txt/a"}},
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
  for (const auto& [pattern, takes, leaves] : cases) {
    const PathPattern compiled(pattern);
    for (const auto& path : takes)
      EXPECT_TRUE(compiled.Matches(path)) << pattern << " should take " << path;
    for (const auto& path : leaves)
      EXPECT_FALSE(compiled.Matches(path)) << pattern << " should leave " << path;
  }
}

TEST(PathPattern, ManyStarsCostTimeInProportionToPatternAndPath) {
  // A backtracking matcher would try every way to share the a's among the
  // stars; this one walks the path once per star.
  const PathPattern compiled(std::string(30, '*') + "b");
  const std::string path(100000, 'a');
  EXPECT_FALSE(compiled.Matches(path));
  EXPECT_TRUE(compiled.Matches(path + "b"));
}

} // namespace
