#include "support/ProgressDrawings.h"

#include <algorithm>

namespace testing_support {

ProgressDrawings TakeApart(const std::string& error) {
  ProgressDrawings parts;
  bool drawn = false;
  for (std::size_t at = 0; at < error.size();) {
    if (error[at] != '\r') {
      parts.MessageOverALine = parts.MessageOverALine || drawn;
      parts.Messages += error[at++];
      continue;
    }
    const std::size_t end = std::min(error.find_first_of("\r\n", at + 1), error.size());
    const std::string text = error.substr(at + 1, end - at - 1);
    const bool blank = text.find_first_not_of(' ') == std::string::npos;
    if (blank && end < error.size() && error[end] == '\r') {
      drawn = false; // wiped: blanks over the line, the cursor back at its start
      at = end + 1;
      continue;
    }
    // Blanks behind a text cover what a longer text before it left.
    parts.Drawn.push_back(text.substr(0, text.find_last_not_of(' ') + 1));
    drawn = true;
    at = end;
  }
  parts.LeftDrawn = drawn;
  return parts;
}

} // namespace testing_support
