#pragma once

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/ConsoleText.h"
#include "support/JsonRecordSchema.h"

namespace testing_support {

// Output in JSON Lines read back as a user's JSON parser reads it: each
// line one object. A line that is not JSON makes the parser raise; a record
// that is not as dft's schema says raises std::runtime_error.
inline std::vector<nlohmann::json> ParseJsonLines(const std::string& text) {
  std::vector<nlohmann::json> objects;
  for (const std::string& line : SplitLines(text)) {
    objects.push_back(nlohmann::json::parse(line));
    const std::string problem = JsonRecordProblem(objects.back());
    if (!problem.empty()) throw std::runtime_error("a record against the schema: " + problem + ": " + line);
  }
  return objects;
}

} // namespace testing_support
