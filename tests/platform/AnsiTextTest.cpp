#include <gtest/gtest.h>

#include "platform/AnsiText.h"

namespace {

using platform::ExtensionOf;
using platform::FolderPartOf;
using platform::NoLeadBytes;
using platform::SplitCommandLine;
using Words = std::vector<std::string>;

// A code page of two-byte characters in which 0x81 to 0x9F open one, as in
// Japanese Shift-JIS, whose second bytes include "\" (0x5C), '"' (0x22 is no
// second byte there, but a code page may make it one) and blanks.
bool ShiftJisLike(unsigned char byte) { return byte >= 0x81 && byte <= 0x9F; }

struct SplitCase {
  const char* Line;
  Words Expected;
};

// SplitCommandLine's three rules: the first two, separators and quoted
// stretches, here; the third, characters of two bytes, in the next test.
TEST(CommandLine, SplitsAtSeparatorsAndKeepsQuotedStretchesWhole) {
  const SplitCase cases[] = {
      {"", {}},
      {"   \t ", {}},
      {"tool", {"tool"}},
      {"tool a.bndl out", {"tool", "a.bndl", "out"}},
      {"  tool\t\ta.bndl \x01\x1F out  ", {"tool", "a.bndl", "out"}}, // bytes 1 to 32 separate
      {"tool \"my file.bndl\"", {"tool", "my file.bndl"}},            // blanks kept, quotes dropped
      {"tool -batch \"\" out", {"tool", "-batch", "out"}},            // an empty pair is no word
      {"tool \"\"\"\" x", {"tool", "x"}},                             // nor are two pairs
      {"tool \"\"x", {"tool", "x"}},                                  // a pair where a word begins
      {"tool a\"\"b", {"tool", "ab"}},                                // inside a word: an empty stretch
      {"tool \"out dir\\\" next", {"tool", "out dir\\", "next"}},     // no escape: the backslash stays
      {"tool out\\\"x y\"z", {"tool", "out\\x yz"}},                  // stretches joined in one word
      {"tool \"open to the end", {"tool", "open to the end"}},        // a stretch that never closes
      {"\"C:\\Program Files\\tool.exe\" a", {"C:\\Program Files\\tool.exe", "a"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SplitCommandLine(c.Line, NoLeadBytes), c.Expected) << c.Line;
  // A zero byte ends the line, as it ends the system's string.
  EXPECT_EQ(SplitCommandLine(std::string_view("t a\0b", 5), NoLeadBytes), (Words{"t", "a"}));
}

TEST(CommandLine, TwoByteCharactersAreTakenWhole) {
  // 0x81 0x20: the blank is the second byte of a character, not a separator;
  // 0x81 0x22: nor is the quote. Without lead bytes both count.
  EXPECT_EQ(SplitCommandLine("t a\x81 b", ShiftJisLike), (Words{"t", "a\x81 b"}));
  EXPECT_EQ(SplitCommandLine("t a\x81 b", NoLeadBytes), (Words{"t", "a\x81", "b"}));
  EXPECT_EQ(SplitCommandLine("t \"a\x81\" b\"", ShiftJisLike), (Words{"t", "a\x81\" b"}));
  EXPECT_EQ(SplitCommandLine("t \"a\x81\" b\"", NoLeadBytes), (Words{"t", "a\x81", "b"}));
  // A lead byte at the very end stands alone.
  EXPECT_EQ(SplitCommandLine("t a\x81", ShiftJisLike), (Words{"t", "a\x81"}));
}

// The separators of each system's paths.
const char* const PosixSeparators = "/";
const char* const WindowsSeparators = "\\:";

struct PathCase {
  const char* Path;
  const char* Separators;
  const char* FolderPart;
  const char* Extension;
};

TEST(PathRules, FolderPartAndExtensionForEachSystemsSeparators) {
  const PathCase cases[] = {
      {"a.arch01", PosixSeparators, "", ".arch01"},
      {"dir/a.BNDL", PosixSeparators, "dir/", ".BNDL"},
      {"/abs/dir/", PosixSeparators, "/abs/dir/", ""},
      {"noext", PosixSeparators, "", ""},
      {"dir.d/noext", PosixSeparators, "dir.d/", ""}, // a dot before the last separator is no extension
      {"archive.arch01.bak", PosixSeparators, "", ".bak"},
      {".arch01", PosixSeparators, "", ".arch01"},   // a whole name that is an extension
      {"out\\x.bndl", PosixSeparators, "", ".bndl"}, // a backslash is an ordinary character here
      {"C:file.bndl", PosixSeparators, "", ".bndl"}, // and so is a colon
      {"trailing.", PosixSeparators, "", "."},
      {"", PosixSeparators, "", ""},
      {"a.arch01", WindowsSeparators, "", ".arch01"},
      {"dir\\a.BNDL", WindowsSeparators, "dir\\", ".BNDL"},
      {"C:file.bndl", WindowsSeparators, "C:", ".bndl"},      // a bare drive is a folder part
      {"C:\\x.y\\noext", WindowsSeparators, "C:\\x.y\\", ""}, // a dot before the last separator is no extension
      {"a.b:c", WindowsSeparators, "a.b:", ""},
      {"archive.arch01.bak", WindowsSeparators, "", ".bak"},
      {".bndl", WindowsSeparators, "", ".bndl"},
      {"dir/a.bndl", WindowsSeparators, "", ".bndl"}, // "/" is not one of the separators asked for
      {"\\\\server\\share\\", WindowsSeparators, "\\\\server\\share\\", ""},
      {"", WindowsSeparators, "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FolderPartOf(c.Path, c.Separators, NoLeadBytes), c.FolderPart) << c.Path << " with " << c.Separators;
    EXPECT_EQ(ExtensionOf(c.Path, c.Separators, NoLeadBytes), c.Extension) << c.Path << " with " << c.Separators;
  }
}

TEST(PathRules, SecondBytesAreNeverSeparatorsOrDots) {
  // 0x95 0x5C is one character whose second byte is a backslash.
  EXPECT_EQ(FolderPartOf("dir\\\x95\\x.bndl", WindowsSeparators, ShiftJisLike), "dir\\");
  EXPECT_EQ(FolderPartOf("dir\\\x95\\x.bndl", WindowsSeparators, NoLeadBytes), "dir\\\x95\\");
  EXPECT_EQ(ExtensionOf("a.b\x95\\c", WindowsSeparators, ShiftJisLike), ".b\x95\\c");
  EXPECT_EQ(ExtensionOf("a.b\x95\\c", WindowsSeparators, NoLeadBytes), "");
  EXPECT_EQ(ExtensionOf("ab\x95.", WindowsSeparators, ShiftJisLike), ""); // 0x95 0x2E: no dot
  EXPECT_EQ(FolderPartOf("x:\x81:", WindowsSeparators, ShiftJisLike), "x:");
}

} // namespace
