#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dft {

// The encodings a text preview tells apart.
enum class TextEncoding { Utf8, Utf16Le, Utf16Be, Windows1252 };

std::string_view EncodingName(TextEncoding encoding); // "utf-8", "utf-16le", "utf-16be", "windows-1252"

// The encoding of a text that begins with these bytes: a byte order mark
// decides; else UTF-16 when most of every other byte is 0; else UTF-8 when the
// bytes are valid UTF-8 (a sequence cut at the end allowed); else
// windows-1252. None when the bytes are no text: a NUL or many control
// bytes.
std::optional<TextEncoding> GuessEncoding(std::string_view firstBytes);

// A page of the text in UTF-8: bytes from a text's page, decoded, the byte
// order mark left out when the page is at the text's start. A character cut
// at the page's end is left for the next page unless atEnd; Consumed says
// how many bytes were decoded. Bytes that are not of the encoding become
// U+FFFD.
struct DecodedPage {
  std::string Text;
  std::size_t Consumed = 0;
};
DecodedPage DecodePage(std::string_view bytes, TextEncoding encoding, bool atStart, bool atEnd);

} // namespace dft
