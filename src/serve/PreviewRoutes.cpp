/*
 * Turns one entry of a container into what the page can show: a page of decoded text, a page of
 * hex digits, an image's own bytes, or a waveform drawn from a sound's samples. Each reply first
 * resolves the container and entry from the target, then reads through the opened container. Text
 * and hex are paged: the reply's "next" comes back as the "offset" of the following request, and
 * null ends the walk. Text, image or waveform asked of an entry that is none of that kind is
 * refused with 415.
 */
#include <cstdio>
#include <nlohmann/json.hpp>

#include "serve/EntrySlice.h"
#include "serve/PreviewKind.h"
#include "serve/ProblemJson.h"
#include "serve/RequestRefused.h"
#include "serve/Routes.h"
#include "serve/TextDecoding.h"
#include "serve/Waveform.h"

namespace dft {

namespace {

// The bytes of a page of text or hex: a text's page ends where a character
// ends, so it may take up to 3 bytes less.
constexpr std::size_t TextPageBytes = 64 * 1024;
constexpr std::size_t HexPageBytes = 4096;
// The WAV header that comes before a sound's samples, as miskan writes it.
constexpr std::uint64_t WaveHeaderBytes = 44;

nlohmann::json NextOffset(bool more, std::uint64_t next) { return more ? nlohmann::json(next) : nlohmann::json(); }

} // namespace

Reply TextReply(ServedContainers& containers, const RequestTarget& target) {
  ServedContainer& served = NamedContainer(containers, target);
  const Entry& entry = NamedEntry(served, target);
  const std::uint64_t offset = target.Number("offset", 0);
  Container& container = served.Opened();
  // The encoding comes from the text's start, the same for every page.
  const Slice first = ReadSlice(container, entry, 0, SniffedBytes);
  const std::optional<TextEncoding> encoding = GuessEncoding(first.Bytes);
  // An empty entry is not refused even where no encoding is guessed; it then counts as UTF-8.
  if (!encoding && !first.Bytes.empty()) throw RequestRefused(415, "the entry is no text");
  // An entry that fits whole in the sniffed bytes is not read a second time.
  const Slice page = offset == 0 && !first.More ? first : ReadSlice(container, entry, offset, TextPageBytes);
  const DecodedPage decoded = DecodePage(page.Bytes, encoding.value_or(TextEncoding::Utf8), offset == 0, !page.More);
  // A character cut by the page's end is left to the next page, so next counts the bytes consumed,
  // not those read: 65536 bytes read at offset 0 with 65534 consumed give next 65534.
  const bool more = page.More || decoded.Consumed < page.Bytes.size();
  return JsonReply(JsonText({{"encoding", EncodingName(encoding.value_or(TextEncoding::Utf8))},
                             {"offset", offset},
                             {"next", NextOffset(more, offset + decoded.Consumed)},
                             {"text", decoded.Text}}));
}

Reply HexReply(ServedContainers& containers, const RequestTarget& target) {
  ServedContainer& served = NamedContainer(containers, target);
  const Entry& entry = NamedEntry(served, target);
  const std::uint64_t offset = target.Number("offset", 0);
  const Slice page = ReadSlice(served.Opened(), entry, offset, HexPageBytes);
  std::string hex;
  hex.reserve(page.Bytes.size() * 2);
  for (const char byte : page.Bytes) {
    constexpr const char* digits = "0123456789abcdef";
    // char may be signed, and a negative value shifted would index before the digits. Byte 0xA7 is
    // 167: 167 >> 4 is 10, 'a', and 167 & 15 is 7, which gives "a7".
    const auto value = static_cast<unsigned char>(byte);
    hex += digits[value >> 4];
    hex += digits[value & 15];
  }
  return JsonReply(JsonText({{"offset", offset}, {"next", NextOffset(page.More, offset + page.Bytes.size())}, {"hex", hex}}));
}

Reply ImageReply(ServedContainers& containers, const RequestTarget& target, const std::string& fetchDest) {
  ServedContainer& served = NamedContainer(containers, target);
  const Entry& entry = NamedEntry(served, target);
  Container& container = served.Opened();
  const std::optional<std::string> type = ImageType(ReadSlice(container, entry, 0, SniffedBytes).Bytes);
  if (!type) throw RequestRefused(415, "the entry is no image");
  // SVG, unlike the bitmap types, can carry script, so a stated destination such as "document" is
  // refused.
  if (*type == "image/svg+xml" && !fetchDest.empty() && fetchDest != "image")
    throw RequestRefused(403, "an SVG entry is served to the page's images only");
  // Produce runs after this function has returned, so it may refer only to what outlives the call;
  // an opened container stays in its ServedContainer until that goes. Length stays unset, since
  // nothing has been decoded yet.
  return {.ContentType = *type, .Produce = [&container, &entry](const PieceSink& take) { container.ReadInPieces(entry, take); }};
}

Reply WaveformReply(ServedContainers& containers, const RequestTarget& target) {
  ServedContainer& served = NamedContainer(containers, target);
  const Entry& entry = NamedEntry(served, target);
  if (!entry.Sound) throw RequestRefused(415, "the entry is no sound");
  // More than 65536 points are cut to 65536, not refused; the comparison is made in 64 bits,
  // before the cast to size_t.
  Waveform waveform(*entry.Sound, static_cast<std::size_t>(std::min<std::uint64_t>(target.Number("points", 1000), 65536)));
  std::uint64_t position = 0;
  // A damaged sound's waveform says so, and how many frames it was drawn
  // from: none at all where extraction writes nothing of it, which is no
  // silence.
  const std::vector<Problem> problems = served.Opened().ReadInPieces(entry, [&](std::span<const char> piece) {
    // The header may be spread over several pieces. With pieces of 30 and 100 bytes, the first is
    // skipped whole, then min(44 - 30, 100) = 14 bytes of the second, and 86 reach the waveform.
    // The test on position also keeps the unsigned subtraction from wrapping.
    const std::uint64_t skip = position < WaveHeaderBytes ? std::min<std::uint64_t>(WaveHeaderBytes - position, piece.size()) : 0;
    waveform.Take(piece.subspan(static_cast<std::size_t>(skip)));
    position += piece.size();
  });
  nlohmann::json lanes = nlohmann::json::array(), peaks = nlohmann::json::array();
  for (std::size_t channel = 0; channel < waveform.Channels(); ++channel) {
    nlohmann::json lane = nlohmann::json::array();
    for (std::size_t point = 0; point < waveform.Points(); ++point) {
      // A lane alternates low and high, two numbers a point, rounded to four decimals: 0.123456
      // becomes 0.1235.
      lane.push_back(std::round(waveform.Low(channel, point) * 10000) / 10000);
      lane.push_back(std::round(waveform.High(channel, point) * 10000) / 10000);
    }
    lanes.push_back(std::move(lane));
    peaks.push_back(waveform.Peak(channel));
  }
  return JsonReply(JsonText({{"points", waveform.Points()},
                             {"frames", waveform.FramesTaken()},
                             {"peaks", peaks},
                             {"lanes", lanes},
                             {"problems", ProblemsJson(problems)}}));
}

} // namespace dft
