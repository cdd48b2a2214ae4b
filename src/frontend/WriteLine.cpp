/*
 * Joins the text and its line end first, so that each line is one write.
 */
#include "frontend/WriteLine.h"

#include <string>

#include "platform/Console.h"

void WriteLine(std::string_view text) {
  std::string line;
  line.reserve(text.size() + platform::LineEnd.size());
  line.append(text).append(platform::LineEnd);
  platform::WriteStandardOutput(line);
}
