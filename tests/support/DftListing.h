#pragma once

#include <string>
#include <vector>

// dft list's text as the tests expect it: the line that names the columns,
// then the entries' lines, then the totals line.

namespace testing_support {

inline const std::string ListingHeader = "kind               size       packed  path";

// The totals line: "total", the two sizes in their columns, then the words.
inline std::string ListingTotal(const std::string& size, const std::string& packed, const std::string& words) {
  const auto right = [](const std::string& text) { return std::string(text.size() < 12 ? 12 - text.size() : 0, ' ') + text; };
  return "total      " + right(size) + " " + right(packed) + "  " + words;
}

// A container's listing: the header, the lines, the totals line.
inline std::vector<std::string> Listed(std::vector<std::string> lines, const std::string& total) {
  lines.insert(lines.begin(), ListingHeader);
  lines.push_back(total);
  return lines;
}

} // namespace testing_support
