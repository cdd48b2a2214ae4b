/*
 * Builds the JSON that replies carry for entries and their problems, and turns a JSON value into
 * text; an entry nests its problem list under "x".
 */
#include "serve/ProblemJson.h"

namespace dft {

namespace {

const char* LevelName(Severity level) {
  switch (level) {
  case Severity::Damaged: return "damaged";
  case Severity::Refused: return "refused";
  case Severity::Warning: return "warning";
  }
  return "damaged";
}

// Null keeps a size that is not told apart from a size of 0.
nlohmann::json Optional(const std::optional<std::uint64_t>& value) { return value ? nlohmann::json(*value) : nlohmann::json(); }

} // namespace

nlohmann::json ProblemsJson(const std::vector<Problem>& problems) {
  // Made an array from the start, so that no problems give [] and not null.
  nlohmann::json list = nlohmann::json::array();
  for (const Problem& problem : problems)
    list.push_back({{"level", LevelName(problem.Level)}, {"code", problem.Code}, {"message", problem.Message}});
  return list;
}

nlohmann::json EntryJson(const Entry& entry) {
  nlohmann::json json = {{"i", entry.Index},
                         {"p", entry.Path ? nlohmann::json(*entry.Path) : nlohmann::json()},
                         {"k", KindName(entry.Kind)},
                         {"s", Optional(entry.Size)},
                         {"z", Optional(entry.PackedSize)}};
  if (!entry.Problems.empty()) json["x"] = ProblemsJson(entry.Problems);
  return json;
}

// The library's default error handler would throw on a string that is not UTF-8.
std::string JsonText(const nlohmann::json& value) { return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

} // namespace dft
