/*
 * Takes a name apart from the front, one byte or one UTF-8 sequence at a time, and appends either
 * the piece or its escape. The order of the tests matters: bytes below 0x80 are settled first,
 * then the sequence is checked, and only then is a code point computed.
 */
#include "commands/EscapedName.h"

#include <algorithm>
#include <cstdio>

#include "commands/Utf8.h"

namespace dft {

namespace {

// Bytes from 0x80 up fail either way: as negative values where char is signed, as too large where
// it is not.
bool IsPlainAscii(char c) { return c >= 0x20 && c < 0x7F; }

// The code point of a well-formed sequence of 2 or 3 bytes.
char32_t CodePoint(std::string_view sequence) {
  const auto at = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(sequence[i])); };
  // The bytes C2 85 give 0x02 << 6 | 0x05, which is U+0085.
  if (sequence.size() == 2) return (at(0) & 0x1F) << 6 | (at(1) & 0x3F);
  // The bytes E2 80 AE give 0x2000 | 0 | 0x2E, which is U+202E.
  return (at(0) & 0x0F) << 12 | (at(1) & 0x3F) << 6 | (at(2) & 0x3F);
}

// True for the characters beyond ASCII that a terminal obeys or that break
// or reorder a line.
bool IsHidingCharacter(std::string_view sequence) {
  // The characters looked for all lie between U+0080 and U+FFFF, which UTF-8 writes in two or
  // three bytes.
  if (sequence.size() != 2 && sequence.size() != 3) return false;
  const char32_t code = CodePoint(sequence);
  return (code >= 0x80 && code <= 0x9F) || code == 0x2028 || code == 0x2029 || (code >= 0x202A && code <= 0x202E) ||
         (code >= 0x2066 && code <= 0x2069);
}

void AppendControl(std::string& text, unsigned char byte) {
  switch (byte) {
  case '\t': text += "\\t"; return;
  case '\n': text += "\\n"; return;
  case '\r': text += "\\r"; return;
  default: break;
  }
  char escape[8];
  // Always three digits, so that a digit following in the name cannot be read as part of the
  // escape.
  std::snprintf(escape, sizeof escape, "\\%03o", byte);
  text += escape;
}

void AppendFormatted(std::string& text, const char* format, unsigned value) {
  char escape[16];
  std::snprintf(escape, sizeof escape, format, value);
  text += escape;
}

} // namespace

std::string EscapedName(std::string_view name) {
  // Most names are plain: they are copied at once.
  if (std::ranges::all_of(name, IsPlainAscii)) return std::string(name);
  std::string text;
  text.reserve(name.size() + 8);
  while (!name.empty()) {
    const auto first = static_cast<unsigned char>(name.front());
    std::size_t length = 1;
    if (first < 0x20 || first == 0x7F) {
      AppendControl(text, first);
    } else if (first < 0x80) {
      text += name.front();
    } else if ((length = Utf8SequenceLength(name)) == 0) {
      // A length of 0 would keep the loop from advancing; one byte is escaped alone and the next
      // is tried afresh.
      length = 1;
      AppendFormatted(text, "\\x%02X", first);
    } else if (IsHidingCharacter(name.substr(0, length))) {
      AppendFormatted(text, "\\u%04X", static_cast<unsigned>(CodePoint(name.substr(0, length))));
    } else {
      text += name.substr(0, length);
    }
    name.remove_prefix(length);
  }
  return text;
}

} // namespace dft
