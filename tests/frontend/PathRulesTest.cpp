#include <gtest/gtest.h>

#include "frontend/FolderRule.h"
#include "layouts/StoredNames.h"
#include "platform/Paths.h"

namespace {

struct PathCase {
  const char* Path;
  const char* FolderPart;
  const char* Extension;
};

TEST(PathRules, FolderPartAndExtension) {
  const PathCase cases[] = {
      {"a.arch01", "", ".arch01"},
      {"dir/a.BNDL", "dir/", ".BNDL"},
      {"/abs/dir/", "/abs/dir/", ""},
      {"noext", "", ""},
      {"dir.d/noext", "dir.d/", ""},       // a dot before the last separator is no extension
      {"archive.arch01.bak", "", ".bak"},
      {".arch01", "", ".arch01"},          // a whole name that is an extension
      {"out\\x.bndl", "", ".bndl"},        // a backslash is an ordinary character here
      {"C:file.bndl", "", ".bndl"},        // and so is a colon
      {"trailing.", "", "."},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::FolderPart(c.Path), c.FolderPart) << c.Path;
    EXPECT_EQ(platform::Extension(c.Path), c.Extension) << c.Path;
  }
}

TEST(PathRules, FolderRuleAddsSeparatorOrDefault) {
  EXPECT_EQ(ApplyFolderRule("", "./"), "./");
  EXPECT_EQ(ApplyFolderRule("", "src/"), "src/");
  EXPECT_EQ(ApplyFolderRule("out", "./"), "out/");
  EXPECT_EQ(ApplyFolderRule("out/", "./"), "out/");
  EXPECT_EQ(ApplyFolderRule("out\\", "./"), "out\\/");
  EXPECT_EQ(ApplyFolderRule("-d", "./"), "-d/");
}

TEST(PathRules, LowerCaseTouchesOnlyAsciiLetters) {
  EXPECT_EQ(LowerCaseAscii(".ARCH01"), ".arch01");
  EXPECT_EQ(LowerCaseAscii("\xC4.BnDl@[`{"), "\xC4.bndl@[`{");
}

TEST(PathRules, StoredNamesUsePlatformSeparators) {
  EXPECT_EQ(platform::StoredNameAsPath("a\\b\\c.txt"), "a/b/c.txt");
  EXPECT_EQ(platform::StoredNameAsPath("a/b"), "a/b");
  EXPECT_EQ(platform::StoredNameAsPath("\xE4\\\x01"), "\xE4/\x01");
}

TEST(PathRules, ParentFolderPartsAreWholePartsOnly) {
  for (const char* refused : {"..", "..\\x", "x\\..", "x/../y", "\\..\\", "a\\b/..", "../"}) {
    EXPECT_TRUE(HasParentFolderPart(refused)) << refused;
  }
  for (const char* allowed : {"", ".", "...", ". .", "....", "a..b", "..a", "a..", "\\x", "x\\\\y", ".\\x"}) {
    EXPECT_FALSE(HasParentFolderPart(allowed)) << allowed;
  }
}

} // namespace
