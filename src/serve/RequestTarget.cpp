/*
 * Splits a request target into a decoded path and a list of decoded query pairs, then answers
 * lookups by parameter name. ParseTarget cuts at "?", "&" and "=" before it decodes anything, so
 * an escaped separator stays part of its name or value. Param and Number build on All, and
 * malformed input ends as a RequestRefused with status 400.
 */
#include "serve/RequestTarget.h"

#include <algorithm>

#include "serve/RequestRefused.h"

namespace dft {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// plusIsSpace: in the query, as forms write it; in the path "+" is itself.
std::string Decoded(std::string_view text, bool plusIsSpace) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    char c = text[at];
    if (c == '%') {
      // Both digits must lie inside the text, so "%4" at its end is refused. For "%2B", high is 2
      // and low is 11: 2 * 16 + 11 = 43, a "+", which is not turned into a space.
      const int high = at + 2 < text.size() ? HexValue(text[at + 1]) : -1;
      const int low = high >= 0 ? HexValue(text[at + 2]) : -1;
      if (low < 0) throw RequestRefused(400, "a malformed percent escape in the request");
      c = static_cast<char>(high * 16 + low);
      at += 2;
    } else if (c == '+' && plusIsSpace) {
      c = ' ';
    }
    // Checked after decoding, so "%00" is caught like a raw NUL.
    if (c == '\0') throw RequestRefused(400, "a NUL byte in the request");
    decoded += c;
  }
  return decoded;
}

} // namespace

std::optional<std::string> RequestTarget::Param(std::string_view name) const {
  std::vector<std::string> values = All(name);
  // Refused even when both values are the same.
  if (values.size() > 1) throw RequestRefused(400, "the parameter " + std::string(name) + " is given twice");
  if (values.empty()) return std::nullopt;
  return std::move(values.front());
}

std::vector<std::string> RequestTarget::All(std::string_view name) const {
  std::vector<std::string> values;
  for (const auto& [given, value] : Query)
    if (given == name) values.push_back(value);
  return values;
}

std::uint64_t RequestTarget::Number(std::string_view name, std::optional<std::uint64_t> fallback) const {
  const std::optional<std::string> text = Param(name);
  if (!text) {
    if (fallback) return *fallback;
    throw RequestRefused(400, "the parameter " + std::string(name) + " is missing");
  }
  // The largest number of 19 digits, 9999999999999999999, is below 2^64, so stoull cannot
  // overflow. Signs and spaces, which stoull would accept, are refused here.
  if (text->empty() || text->size() > 19 || !std::all_of(text->begin(), text->end(), [](char c) { return c >= '0' && c <= '9'; }))
    throw RequestRefused(400, "the parameter " + std::string(name) + " is not a number");
  return std::stoull(*text);
}

RequestTarget ParseTarget(std::string_view target) {
  if (target.empty() || target[0] != '/') throw RequestRefused(400, "the request's target does not begin with /");
  if (target.find('#') != std::string_view::npos) throw RequestRefused(400, "a fragment in the request's target");
  const std::size_t question = target.find('?');
  // Without a "?", question is npos and substr takes the whole target.
  RequestTarget parsed{.Path = Decoded(target.substr(0, question), false)};
  if (question == std::string_view::npos) return parsed;
  std::string_view query = target.substr(question + 1);
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    // Empty pairs are skipped, and a name without "=" gets an empty value: "a=1&&b" gives a with
    // "1" and b with "".
    if (pair.empty()) continue;
    const std::size_t equals = pair.find('=');
    std::string name = Decoded(pair.substr(0, equals), true);
    std::string value = equals == std::string_view::npos ? std::string() : Decoded(pair.substr(equals + 1), true);
    parsed.Query.emplace_back(std::move(name), std::move(value));
  }
  return parsed;
}

} // namespace dft
