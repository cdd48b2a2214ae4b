/*
 * Tells which encoding a text's first bytes are in and turns raw pages of it into UTF-8.
 * GuessEncoding works by elimination, from byte order marks through zero counts and control bytes
 * to UTF-8 validity, with windows-1252 as what remains. DecodePage keeps nothing between calls, so
 * the next page has to begin where Consumed says this one stopped. Both rely on Utf8Sequence to
 * tell a sequence cut by the page's end from an invalid one.
 */
#include "serve/TextDecoding.h"

#include <array>

namespace dft {

namespace {

constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view Utf16LeMark = "\xFF\xFE";
constexpr std::string_view Utf16BeMark = "\xFE\xFF";

// windows-1252's characters for the bytes 0x80 to 0x9F (0: none there).
constexpr std::array<char32_t, 32> Windows1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

constexpr char32_t Replacement = 0xFFFD;

// Picks the length by the size of c and puts six bits into each continuation byte: U+20AC becomes
// E2 82 AC. Surrogates are not filtered here, so callers pass Replacement in their place.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The UTF-8 sequence at the start of bytes: its character and length; a
// length of 0 for a sequence cut by the end of bytes, Replacement and 1 for
// an invalid one.
std::pair<char32_t, std::size_t> Utf8Sequence(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  char32_t c = 0;
  char32_t least = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, c = lead & 0x1Fu, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, c = lead & 0x0Fu, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, c = lead & 0x07u, least = 0x10000;
  } else {
    return {Replacement, 1};
  }
  for (std::size_t at = 1; at < length; ++at) {
    if (at >= bytes.size()) return {Replacement, 0};
    const auto next = static_cast<unsigned char>(bytes[at]);
    // Only the lead is given up, so decoding resumes at the byte that broke the sequence: E2 41
    // yields U+FFFD and then A.
    if ((next & 0xC0) != 0x80) return {Replacement, 1};
    c = (c << 6) | (next & 0x3Fu);
  }
  // Refuses sequences of the right shape that encode nothing valid: E0 80 80 gives 0, below the
  // least 0x800 for three bytes, and ED A0 80 gives the surrogate D800.
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {Replacement, 1};
  return {c, length};
}

bool ValidUtf8(std::string_view bytes) {
  while (!bytes.empty()) {
    const auto [c, length] = Utf8Sequence(bytes);
    if (length == 0) return true; // cut by the end of what was looked at
    // A text may hold a genuine U+FFFD, so the character counts as an error only when its own
    // three bytes are not there.
    if (c == Replacement && !bytes.starts_with("\xEF\xBF\xBD")) return false;
    bytes.remove_prefix(length);
  }
  return true;
}

bool LooksLikeText(std::string_view bytes) {
  std::size_t control = 0;
  for (const char byte : bytes) {
    const auto c = static_cast<unsigned char>(byte);
    if (c == 0) return false;
    if (c < 0x20 && c != '\n' && c != '\r' && c != '\t' && c != '\f' && c != 0x1B) ++control;
  }
  // Up to one control byte in twenty is let through: 5 in 100 pass, 6 do not. Empty input passes
  // as well.
  return control * 20 <= bytes.size();
}

// How many of the bytes at even (side 0) or odd (side 1) positions are 0,
// in percent: UTF-16 without a mark has most of one side 0, the high bytes
// of mostly Latin text, and hardly any of the other.
std::size_t ZerosAt(std::string_view bytes, std::size_t side) {
  std::size_t zeros = 0, count = 0;
  for (std::size_t at = side; at < bytes.size(); at += 2, ++count)
    zeros += bytes[at] == '\0' ? 1u : 0u;
  return count == 0 ? 0 : zeros * 100 / count;
}

DecodedPage DecodeUtf16(std::string_view bytes, bool bigEndian, bool atEnd) {
  DecodedPage page;
  std::size_t at = 0;
  auto unit = [&](std::size_t i) {
    const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
    return static_cast<char32_t>(bigEndian ? (a << 8 | b) : (b << 8 | a));
  };
  while (at + 1 < bytes.size()) {
    const char32_t first = unit(at);
    if (first >= 0xD800 && first <= 0xDBFF) {
      // The high surrogate's partner is not wholly on this page. Before the text's end the pair
      // waits for the next page; at the end the lone half becomes U+FFFD.
      if (at + 3 >= bytes.size()) {
        if (!atEnd) break;
        AppendUtf8(page.Text, Replacement);
        at += 2;
        continue;
      }
      const char32_t second = unit(at + 2);
      if (second >= 0xDC00 && second <= 0xDFFF) {
        // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200, which is U+1F600.
        AppendUtf8(page.Text, 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00));
        at += 4;
        continue;
      }
    }
    // A high surrogate followed by something else arrives here too. Only its own two bytes are
    // consumed, so the unit after it is decoded by itself.
    AppendUtf8(page.Text, first >= 0xD800 && first <= 0xDFFF ? Replacement : first);
    at += 2;
  }
  if (atEnd && at < bytes.size()) {
    AppendUtf8(page.Text, Replacement);
    at = bytes.size();
  }
  page.Consumed = at;
  return page;
}

} // namespace

std::string_view EncodingName(TextEncoding encoding) {
  switch (encoding) {
  case TextEncoding::Utf8: return "utf-8";
  case TextEncoding::Utf16Le: return "utf-16le";
  case TextEncoding::Utf16Be: return "utf-16be";
  case TextEncoding::Windows1252: return "windows-1252";
  }
  return "utf-8";
}

std::optional<TextEncoding> GuessEncoding(std::string_view firstBytes) {
  if (firstBytes.starts_with(Utf8Mark)) return TextEncoding::Utf8;
  if (firstBytes.starts_with(Utf16LeMark)) return TextEncoding::Utf16Le;
  if (firstBytes.starts_with(Utf16BeMark)) return TextEncoding::Utf16Be;
  if (firstBytes.size() >= 4) {
    // This has to come before LooksLikeText, which refuses any NUL. The bytes 41 00 42 00 have 0
    // percent zeros on the even side and 100 on the odd, hence little-endian.
    const std::size_t even = ZerosAt(firstBytes, 0), odd = ZerosAt(firstBytes, 1);
    if (odd >= 70 && even <= 10) return TextEncoding::Utf16Le;
    if (even >= 70 && odd <= 10) return TextEncoding::Utf16Be;
  }
  if (!LooksLikeText(firstBytes)) return std::nullopt;
  return ValidUtf8(firstBytes) ? TextEncoding::Utf8 : TextEncoding::Windows1252;
}

DecodedPage DecodePage(std::string_view bytes, TextEncoding encoding, bool atStart, bool atEnd) {
  std::size_t mark = 0;
  if (atStart) {
    if (encoding == TextEncoding::Utf8 && bytes.starts_with(Utf8Mark)) mark = Utf8Mark.size();
    if (encoding == TextEncoding::Utf16Le && bytes.starts_with(Utf16LeMark)) mark = 2;
    if (encoding == TextEncoding::Utf16Be && bytes.starts_with(Utf16BeMark)) mark = 2;
  }
  std::string_view rest = bytes.substr(mark);
  DecodedPage page;
  switch (encoding) {
  case TextEncoding::Utf16Le:
  case TextEncoding::Utf16Be: page = DecodeUtf16(rest, encoding == TextEncoding::Utf16Be, atEnd); break;
  case TextEncoding::Windows1252:
    for (const char byte : rest) {
      const auto c = static_cast<unsigned char>(byte);
      const char32_t high = c >= 0x80 && c < 0xA0 ? Windows1252High[c - 0x80u] : c;
      AppendUtf8(page.Text, high == 0 ? Replacement : high);
    }
    page.Consumed = rest.size();
    break;
  case TextEncoding::Utf8:
    while (page.Consumed < rest.size()) {
      const auto [c, length] = Utf8Sequence(rest.substr(page.Consumed));
      if (length == 0 && !atEnd) break;
      AppendUtf8(page.Text, c);
      // At the text's end a cut sequence becomes one U+FFFD and takes all the remaining bytes,
      // which ends the loop.
      page.Consumed += length == 0 ? rest.size() - page.Consumed : length;
    }
    break;
  }
  // The mark is counted though not decoded, so that Consumed is measured from the start of the
  // bytes passed in.
  page.Consumed += mark;
  return page;
}

} // namespace dft
