#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/ConsoleText.h"

namespace testing_support {

// Output in JSON Lines read back as a user's JSON parser reads it: each
// line one object. A line that is not JSON makes the parser raise.
inline std::vector<nlohmann::json> ParseJsonLines(const std::string& text) {
  std::vector<nlohmann::json> objects;
  for (const std::string& line : SplitLines(text))
    objects.push_back(nlohmann::json::parse(line));
  return objects;
}

} // namespace testing_support
