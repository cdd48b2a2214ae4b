/*
 * Checks and repairs UTF-8 with one decoder: Utf8SequenceLength judges the sequence at the front,
 * and both the validity test and the repair step through the bytes by its answer. Its 0 ends the
 * test at once but makes the repair replace a single byte and go on. The hexadecimal form decodes
 * nothing and so keeps every byte.
 */
#include "commands/Utf8.h"

namespace dft {

namespace {

constexpr std::string_view ReplacementCharacter = "\xEF\xBF\xBD";

} // namespace

// The second byte's range depends on the first, so that overlong forms,
// surrogates and code points beyond U+10FFFF are not well-formed.
std::size_t Utf8SequenceLength(std::string_view bytes) {
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char first = at(0);
  if (first < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF; // the range of the second byte
  if (first >= 0xC2 && first <= 0xDF) {
    length = 2;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3;
    if (first == 0xE0) low = 0xA0;
    if (first == 0xED) high = 0x9F;
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4;
    if (first == 0xF0) low = 0x90;
    if (first == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // The length is compared first, since at(1) on a lone lead byte would read past the end.
  if (bytes.size() < length || at(1) < low || at(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (at(i) < 0x80 || at(i) > 0xBF) return 0;
  return length;
}

bool IsValidUtf8(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t length = Utf8SequenceLength(bytes);
    if (length == 0) return false;
    bytes.remove_prefix(length);
  }
  return true;
}

std::string ValidUtf8(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  while (!bytes.empty()) {
    const std::size_t length = Utf8SequenceLength(bytes);
    if (length == 0) {
      text += ReplacementCharacter;
      // Only one byte is dropped, so decoding resumes at the next: 61 E2 82 7A gives a, two
      // replacement characters and z.
      bytes.remove_prefix(1);
    } else {
      text += bytes.substr(0, length);
      bytes.remove_prefix(length);
    }
  }
  return text;
}

std::string LowerCaseHex(std::string_view bytes) {
  constexpr std::string_view Digits = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * bytes.size());
  for (const char byte : bytes) {
    // Unsigned, as a negative char would index outside Digits: E9 becomes e, then 9.
    const auto value = static_cast<unsigned char>(byte);
    hex += Digits[value >> 4];
    hex += Digits[value & 0x0F];
  }
  return hex;
}

} // namespace dft
