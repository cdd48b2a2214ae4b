/*
 * Splits command lines and paths held as byte strings. Each scan advances by CharacterLength, so
 * the second byte of a two-byte character is never mistaken for a quote, dot or separator, as a
 * trail byte of 0x5C would be for a backslash.
 */
#include "platform/AnsiText.h"

namespace platform {

namespace {

constexpr char Quote = '"';

bool IsSeparatorByte(char byte) {
  const auto code = static_cast<unsigned char>(byte);
  return code >= 1 && code <= 32;
}

// Moves offset past separators and past quote pairs that stand where a word
// would begin.
std::size_t SkipToWord(std::string_view line, std::size_t offset) {
  // Loops because blanks and quote pairs may alternate.
  for (;;) {
    while (offset < line.size() && IsSeparatorByte(line[offset]))
      ++offset;
    if (offset + 1 < line.size() && line[offset] == Quote && line[offset + 1] == Quote)
      offset += 2;
    else
      return offset;
  }
}

} // namespace

// For example, ab"c d"e "" f gives two words, "abc de" and "f": the quotes join the blank to the
// first word, and SkipToWord passes over the pair that stands alone.
std::vector<std::string> SplitCommandLine(std::string_view commandLine, LeadByteTest isLeadByte) {
  // A terminating zero ends the line, as it would a C string.
  commandLine = commandLine.substr(0, commandLine.find('\0'));
  std::vector<std::string> words;
  std::size_t offset = SkipToWord(commandLine, 0);
  while (offset < commandLine.size()) {
    std::string word;
    bool quoted = false;
    while (offset < commandLine.size() && (quoted || !IsSeparatorByte(commandLine[offset]))) {
      const std::size_t length = CharacterLength(commandLine, offset, isLeadByte);
      if (length == 1 && commandLine[offset] == Quote)
        quoted = !quoted;
      else
        word.append(commandLine.substr(offset, length));
      offset += length;
    }
    words.push_back(std::move(word));
    offset = SkipToWord(commandLine, offset);
  }
  return words;
}

// The result is a view into path, which has to outlive it. With a backslash as separator, d\ab
// sets end to 2 and gives d\.
std::string_view FolderPartOf(std::string_view path, std::string_view separators, LeadByteTest isLeadByte) {
  std::size_t end = 0;
  for (std::size_t offset = 0; offset < path.size();) {
    const std::size_t length = CharacterLength(path, offset, isLeadByte);
    if (length == 1 && separators.find(path[offset]) != std::string_view::npos) end = offset + 1;
    offset += length;
  }
  return path.substr(0, end);
}

// A separator forgets the dot seen before it, so with a backslash as separator a.b\c has no
// extension, while a.tar.gz gives .gz.
std::string_view ExtensionOf(std::string_view path, std::string_view separators, LeadByteTest isLeadByte) {
  std::size_t dot = std::string_view::npos;
  for (std::size_t offset = 0; offset < path.size();) {
    const std::size_t length = CharacterLength(path, offset, isLeadByte);
    if (length == 1 && path[offset] == '.')
      dot = offset;
    else if (length == 1 && separators.find(path[offset]) != std::string_view::npos)
      dot = std::string_view::npos;
    offset += length;
  }
  return dot == std::string_view::npos ? std::string_view{} : path.substr(dot);
}

} // namespace platform
