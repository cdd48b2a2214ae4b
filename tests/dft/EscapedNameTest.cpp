#include <gtest/gtest.h>

#include "commands/EscapedName.h"

// How names appear in dft's text: every byte that a terminal obeys, that
// breaks the line or that reorders the text is escaped; every other
// character, letters of any script included, stays as it is.

namespace {

using namespace dft;

TEST(EscapedName, ControlsInvalidBytesAndHidingCharactersAreEscaped) {
  const std::pair<std::string, std::string> names[] = {
      {"plain/path.txt", "plain/path.txt"},
      {"", ""},
      {"clear\x1B[2J", "clear\\033[2J"},
      {"two\nlines\r", "two\\nlines\\r"},
      {"tab\there", "tab\\there"},
      {std::string("nul\0end", 7), "nul\\000end"},
      {"bell\x07\x7F", "bell\\007\\177"},
      {"caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x8E\xB5", "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x8E\xB5"},
      {"caf\xE9", "caf\\xE9"},
      {"\xFF\xFE", "\\xFF\\xFE"},
      {"\xC0\xAF", "\\xC0\\xAF"},          // an overlong "/"
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"}, // a surrogate
      {"cut\xE2\x80", "cut\\xE2\\x80"},    // a sequence cut short
      {"csi\xC2\x9B"
       "31m",
       "csi\\u009B31m"}, // the C1 control that begins a command
      {"\xC2\x80\xC2\x9F\xC2\xA0", "\\u0080\\u009F\xC2\xA0"},
      {"txt\xE2\x80\xAE.exe", "txt\\u202E.exe"}, // right-to-left override
      {"\xE2\x80\xA8\xE2\x80\xA9", "\\u2028\\u2029"},
      {"\xE2\x81\xA6\xE2\x81\xA9\xE2\x81\xAA", "\\u2066\\u2069\xE2\x81\xAA"},
      {"back\\slash", "back\\slash"},
  };
  for (const auto& [name, escaped] : names)
    EXPECT_EQ(EscapedName(name), escaped) << escaped;
}

} // namespace
