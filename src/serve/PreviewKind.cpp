#include "serve/PreviewKind.h"

#include <cstdint>

#include "serve/TextDecoding.h"

namespace dft {

namespace {

std::string_view SkippedSpace(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r' || text.front() == '\n'))
    text.remove_prefix(1);
  return text;
}

// Whether the text's first element is <svg>: what comes before it may only
// be an XML declaration, processing instructions, comments and a doctype.
bool IsSvg(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  while (true) {
    text = SkippedSpace(text);
    std::string_view close;
    if (text.starts_with("<?")) {
      close = "?>";
    } else if (text.starts_with("<!--")) {
      close = "-->";
    } else if (text.starts_with("<!DOCTYPE") || text.starts_with("<!doctype")) {
      close = ">";
    } else {
      break;
    }
    const std::size_t end = text.find(close);
    if (end == std::string_view::npos) return false;
    text.remove_prefix(end + close.size());
  }
  return text.starts_with("<svg") && text.size() > 4 &&
         (text[4] == ' ' || text[4] == '>' || text[4] == '\t' || text[4] == '\r' || text[4] == '\n' || text[4] == '/');
}

// Whether the bytes begin as a BMP file: "BM", then behind the file header
// the size of one of the bitmap headers there are, not only two letters a
// text may begin with.
bool IsBmp(std::string_view bytes) {
  if (!bytes.starts_with("BM") || bytes.size() < 26) return false;
  std::uint32_t header = 0;
  for (std::size_t at = 0; at < 4; ++at)
    header |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[14 + at])) << (8 * at);
  return header == 12 || header == 16 || header == 40 || header == 52 || header == 56 || header == 64 || header == 108 ||
         header == 124;
}

} // namespace

std::string_view PreviewName(PreviewKind kind) {
  switch (kind) {
  case PreviewKind::Text: return "text";
  case PreviewKind::Image: return "image";
  case PreviewKind::Sound: return "sound";
  case PreviewKind::Hex: return "hex";
  }
  return "hex";
}

std::optional<std::string> ImageType(std::string_view bytes) {
  if (bytes.starts_with("\x89PNG\r\n\x1A\n")) return "image/png";
  if (bytes.starts_with("\xFF\xD8\xFF")) return "image/jpeg";
  if (bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a")) return "image/gif";
  if (IsBmp(bytes)) return "image/bmp";
  if (bytes.starts_with("RIFF") && bytes.size() >= 12 && bytes.substr(8, 4) == "WEBP") return "image/webp";
  if (GuessEncoding(bytes) == TextEncoding::Utf8 && IsSvg(bytes)) return "image/svg+xml";
  return std::nullopt;
}

PreviewKind PreviewOf(const Entry& entry, std::string_view firstBytes) {
  if (entry.Kind == EntryKind::Sound) return PreviewKind::Sound;
  if (ImageType(firstBytes)) return PreviewKind::Image;
  if (firstBytes.empty() || GuessEncoding(firstBytes)) return PreviewKind::Text;
  return PreviewKind::Hex;
}

} // namespace dft
