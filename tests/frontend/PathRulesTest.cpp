/*
 * Pins how paths and stored names are split, joined, lower-cased and checked where only the slash
 * separates folders, by comparing literal inputs with exact results.
 */
#include <gtest/gtest.h>

#include "formats/StoredNames.h"
#include "frontend/FolderRule.h"
#include "platform/Paths.h"
#include "support/HostileNames.h"

namespace {

TEST(PathRules, FoldersOfThisSystemEndInASlashAlone) {
  // The rules themselves are among the platform's tests; here, the
  // separators this system hands them.
  EXPECT_EQ(platform::FolderPart("a\\b/c:d.x"), "a\\b/");
  // The extension runs from the last dot to the end, and a backslash does not stop it:
  // "C:x.y\noext" gives ".y\noext".
  EXPECT_EQ(platform::Extension("a\\b/c:d.x"), ".x");
  EXPECT_EQ(platform::FolderPart("C:x.y\\noext"), "");
  EXPECT_EQ(platform::Extension("C:x.y\\noext"), ".y\\noext");
}

TEST(PathRules, FolderRuleAddsSeparatorOrDefault) {
  EXPECT_EQ(ApplyFolderRule("", "./"), "./");
  EXPECT_EQ(ApplyFolderRule("", "src/"), "src/");
  EXPECT_EQ(ApplyFolderRule("out", "./"), "out/");
  EXPECT_EQ(ApplyFolderRule("out/", "./"), "out/");
  // A trailing backslash does not count as a separator, so the slash is still added.
  EXPECT_EQ(ApplyFolderRule("out\\", "./"), "out\\/");
  EXPECT_EQ(ApplyFolderRule("-d", "./"), "-d/");
}

TEST(PathRules, LowerCaseTouchesOnlyAsciiLetters) {
  EXPECT_EQ(LowerCaseAscii(".ARCH01"), ".arch01");
  // The characters @ [ ` { sit just outside A-Z and a-z in ASCII, so a range check that is off by
  // one fails here.
  EXPECT_EQ(LowerCaseAscii("\xC4.BnDl@[`{"), "\xC4.bndl@[`{");
}

TEST(PathRules, StoredNamesUsePlatformSeparators) {
  EXPECT_EQ(platform::StoredNameAsPath("a\\b\\c.txt"), "a/b/c.txt");
  EXPECT_EQ(platform::StoredNameAsPath("a/b"), "a/b");
  EXPECT_EQ(platform::StoredNameAsPath("\xE4\\\x01"), "\xE4/\x01");
}

TEST(PathRules, ParentFolderPartsAreWholePartsOnly) {
  for (const std::string& refused : testing_support::ParentPartNames) {
    EXPECT_TRUE(HasParentFolderPart(refused)) << refused;
  }
  for (const std::string& allowed : testing_support::DottedNames) {
    EXPECT_FALSE(HasParentFolderPart(allowed)) << allowed;
  }
  // Empty parts and single dots are allowed; only a part that is exactly two dots counts.
  for (const char* allowed : {"", ".", "\\x", "x\\\\y", ".\\x"}) {
    EXPECT_FALSE(HasParentFolderPart(allowed)) << allowed;
  }
}

} // namespace
