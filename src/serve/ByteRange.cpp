#include "serve/ByteRange.h"

#include <vector>

#include "serve/RequestRefused.h"

namespace dft {

namespace {

// One range of the header: "first-last", "first-" or "-suffix".
struct AskedRange {
  std::optional<std::uint64_t> First, Last;
};

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
    text.remove_suffix(1);
  return text;
}

std::optional<std::uint64_t> Digits(std::string_view text, bool& wellFormed) {
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9' || value > (UINT64_MAX - 9) / 10) {
      wellFormed = false;
      return std::nullopt;
    }
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return value;
}

// The ranges of a "bytes=" header; none for another unit; an empty list when
// the header is malformed.
std::optional<std::vector<AskedRange>> AskedRanges(std::string_view header) {
  header = Trimmed(header);
  const std::size_t equals = header.find('=');
  if (equals == std::string_view::npos) return std::vector<AskedRange>{};
  if (Trimmed(header.substr(0, equals)) != "bytes") return std::nullopt;
  std::vector<AskedRange> asked;
  std::string_view rest = header.substr(equals + 1);
  while (true) {
    const std::size_t comma = rest.find(',');
    const std::string_view one = Trimmed(rest.substr(0, comma));
    const std::size_t dash = one.find('-');
    if (dash == std::string_view::npos) return std::vector<AskedRange>{};
    bool wellFormed = true;
    const AskedRange range{Digits(one.substr(0, dash), wellFormed), Digits(one.substr(dash + 1), wellFormed)};
    if (!wellFormed || (!range.First && !range.Last) || (range.First && range.Last && *range.Last < *range.First))
      return std::vector<AskedRange>{};
    asked.push_back(range);
    if (comma == std::string_view::npos) return asked;
    rest = rest.substr(comma + 1);
  }
}

} // namespace

bool RangeWellFormed(std::string_view header) {
  const std::optional<std::vector<AskedRange>> asked = AskedRanges(header);
  return !asked || !asked->empty();
}

std::optional<ByteRange> RangeAsked(std::string_view header, std::uint64_t length) {
  if (Trimmed(header).empty()) return std::nullopt;
  const std::optional<std::vector<AskedRange>> asked = AskedRanges(header);
  if (!asked) return std::nullopt;
  if (asked->empty()) throw RequestRefused(400, "a malformed Range header");
  if (asked->size() > 1) return std::nullopt;
  const AskedRange& range = asked->front();
  if (!range.First) {
    if (*range.Last == 0 || length == 0) throw RequestRefused(416, "the range asks for no bytes of the entry");
    const std::uint64_t count = std::min(*range.Last, length);
    return ByteRange{length - count, count};
  }
  if (*range.First >= length) throw RequestRefused(416, "the range begins past the entry's end");
  const std::uint64_t last = range.Last ? std::min(*range.Last, length - 1) : length - 1;
  return ByteRange{*range.First, last - *range.First + 1};
}

} // namespace dft
