#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dft {

// A request's target as it came on the request line, "/path?name=value&...",
// taken apart and percent-decoded. Decoding is strict: a "%" not followed by
// two hex digits, a NUL byte or a target that does not begin with "/" is a
// RequestRefused with status 400.
struct RequestTarget {
  std::string Path;
  std::vector<std::pair<std::string, std::string>> Query;

  // The value of the parameter of that name; none when it is not given. A
  // parameter given twice is refused (400): which one counts is not to be
  // guessed.
  std::optional<std::string> Param(std::string_view name) const;
  // Every value of a parameter that may repeat, in the order given.
  std::vector<std::string> All(std::string_view name) const;
  // The parameter as a decimal number of at most 19 digits, or fallback when
  // it is not given; anything else raises RequestRefused 400.
  std::uint64_t Number(std::string_view name, std::optional<std::uint64_t> fallback = std::nullopt) const;
};

RequestTarget ParseTarget(std::string_view target);

} // namespace dft
