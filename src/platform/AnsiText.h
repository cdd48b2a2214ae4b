#pragma once

#include <string>
#include <string_view>
#include <vector>

// Byte strings in an ANSI code page, where some code pages have characters of
// two bytes. The rules here are pure: the code page's lead bytes come in as a
// test, so that every rule can be tried with any code page.
namespace platform {

// Whether a byte opens a character of two bytes in the code page.
using LeadByteTest = bool (*)(unsigned char);

// For code pages of one byte per character.
inline bool NoLeadBytes(unsigned char) { return false; }

// The length of the character that starts at offset: 2 for a lead byte with a
// byte after it, 1 otherwise.
inline std::size_t CharacterLength(std::string_view text, std::size_t offset, LeadByteTest isLeadByte) {
  return isLeadByte(static_cast<unsigned char>(text[offset])) && offset + 1 < text.size() ? 2 : 1;
}

// Splits a whole command line, the program's own path included, into its
// words; a zero byte ends the line, as it ends a C string:
// - bytes 1 to 32 separate words, and a pair of double quotes where a word
//   would begin is passed over like them, so no word is ever empty;
// - a word is a run of bytes above 32 in which a double quote opens a quoted
//   stretch that runs to the next double quote or to the end; blanks in a
//   stretch belong to the word, the quotes themselves are dropped, and there
//   is no escape character (a backslash before a quote is kept);
// - a character of two bytes is taken whole: its second byte is never a
//   blank or a quote.
std::vector<std::string> SplitCommandLine(std::string_view commandLine, LeadByteTest isLeadByte);

// Everything up to and including the last of the separator bytes, counting
// only whole characters; empty when there is none.
std::string_view FolderPartOf(std::string_view path, std::string_view separators, LeadByteTest isLeadByte);

// From the last "." to the end, dot included, when no separator byte follows
// it; empty otherwise. Only whole characters count.
std::string_view ExtensionOf(std::string_view path, std::string_view separators, LeadByteTest isLeadByte);

} // namespace platform
