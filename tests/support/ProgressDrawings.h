#pragma once

#include <string>
#include <vector>

namespace testing_support {

// What dft wrote to standard error where it draws its progress line, taken
// apart: the texts drawn, in order, and everything else, which must never
// arrive while a line is drawn.
struct ProgressDrawings {
  std::vector<std::string> Drawn;
  std::string Messages;
  bool MessageOverALine = false; // a message came while a line was drawn
  bool LeftDrawn = false;        // a line was still drawn at the end
};

ProgressDrawings TakeApart(const std::string& error);

} // namespace testing_support
