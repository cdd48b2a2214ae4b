#pragma once

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

// The records of dft's JSON Lines as its manual page gives them, schema 1:
// which members each type of record has, which of them may be absent, and
// what each may hold. Every test that reads dft's JSON checks each record
// against it, so that no record dft prints goes unchecked.

namespace testing_support {

namespace json_schema {

using nlohmann::json;

// What a member may hold.
enum class Holds {
  Count,         // an integer of at least 0
  CountOrNull,   // the same, or null
  Number,        // any integer
  Text,          // a string
  TextOrNull,    // a string, or null
  Word,          // a stable word: lowercase letters, digits and "-"
  WordOrNull,    // the same, or null
  Hex,           // lowercase hexadecimal digits, two per byte
  Truth,         // true or false
  SecondsOrNull, // a number of at least 0, or null
  Schema,        // the schema's version: 1
};

struct Member {
  Holds What;
  bool Optional = false;
  std::set<std::string> OneOf = {}; // for a Word: the words it may be
};

using Record = std::map<std::string, Member>;

inline const std::map<std::string, Record>& Records() {
  static const std::map<std::string, Record> records = [] {
    const Member count{Holds::Count}, path{Holds::TextOrNull}, pathBytes{Holds::Hex, true};
    const Member soundFact{Holds::Count, true};
    std::map<std::string, Record> all;
    all["entry"] = {{"index", count},
                    {"kind", {Holds::Word, false, {"stored", "chunked", "skipped", "entry", "sound"}}},
                    {"method", {Holds::Count, true}},
                    {"size", {Holds::CountOrNull}},
                    {"packed_size", {Holds::CountOrNull}},
                    {"span_size", {Holds::CountOrNull}},
                    {"offset", count},
                    {"path", path},
                    {"path_bytes", pathBytes},
                    {"refused", {Holds::Truth}},
                    {"refusal", {Holds::WordOrNull}},
                    {"format_tag", soundFact},
                    {"channels", soundFact},
                    {"sample_rate", soundFact},
                    {"byte_rate", soundFact},
                    {"block_align", soundFact},
                    {"bits_per_sample", soundFact},
                    {"duration", {Holds::SecondsOrNull, true}}};
    all["container"] = {{"schema", {Holds::Schema}},
                        {"format", {Holds::Word, false, {"arch01", "bndl", "bank"}}},
                        {"file_size", count},
                        {"entries", count},
                        {"size", count},
                        {"packed_size", count},
                        {"unknown_sizes", count}};
    all["problem"] = {{"index", count},
                      {"path", path},
                      {"path_bytes", pathBytes},
                      {"severity", {Holds::Word, false, {"damaged", "refused", "warning"}}},
                      {"problem", {Holds::Word}},
                      {"message", {Holds::Text}},
                      {"chunk", {Holds::Count, true}},
                      {"chunk_offset", {Holds::Number, true}},
                      {"produced", {Holds::Count, true}},
                      {"declared", {Holds::Count, true}},
                      {"not_reached", {Holds::Count, true}}};
    all["summary"] = {{"checked", count}, {"damaged", count}, {"refused", count}, {"warnings", count}, {"not_reached", count}};
    const Member step{Holds::Word, false, {"copy", "pack", "add", "drop", "keep"}};
    all["plan"] = {{"step", step},
                   {"index", {Holds::CountOrNull}},
                   {"path", path},
                   {"path_bytes", pathBytes},
                   {"file", {Holds::TextOrNull}},
                   {"file_bytes", {Holds::Hex, true}}};
    all["packed"] = {
        {"dry_run", {Holds::Truth}}, {"copy", count}, {"pack", count}, {"add", count}, {"drop", count}, {"keep", count}};
    all["failure"] = {{"schema", {Holds::Schema}}, {"problem", {Holds::Word}}, {"message", {Holds::Text}}};
    for (auto& [type, members] : all) {
      members["type"] = {Holds::Word};
      members["container"] = {Holds::Text};
    }
    return all;
  }();
  return records;
}

// Members that come all together or not at all.
inline const std::vector<std::vector<std::string>> TogetherGroups = {
    {"format_tag", "channels", "sample_rate", "byte_rate", "block_align", "bits_per_sample", "duration"},
    {"chunk", "chunk_offset", "produced", "declared"}};

inline bool IsWord(const json& value) {
  if (!value.is_string()) return false;
  const std::string text = value;
  return !text.empty() &&
         std::ranges::all_of(text, [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; });
}

inline bool Fits(const json& value, const Member& member) {
  switch (member.What) {
  case Holds::Count: return value.is_number_unsigned() || (value.is_number_integer() && value >= 0);
  case Holds::CountOrNull: return value.is_null() || Fits(value, {Holds::Count});
  case Holds::Number: return value.is_number_integer();
  case Holds::Text: return value.is_string();
  case Holds::TextOrNull: return value.is_null() || value.is_string();
  case Holds::Word: return IsWord(value) && (member.OneOf.empty() || member.OneOf.contains(value.get<std::string>()));
  case Holds::WordOrNull: return value.is_null() || IsWord(value);
  case Holds::Hex: {
    if (!value.is_string()) return false;
    const std::string text = value;
    return text.size() % 2 == 0 &&
           std::ranges::all_of(text, [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
  }
  case Holds::Truth: return value.is_boolean();
  case Holds::SecondsOrNull: return value.is_null() || (value.is_number() && value >= 0);
  case Holds::Schema: return value == 1;
  }
  return false;
}

} // namespace json_schema

// What is wrong with a record of dft's JSON Lines; empty when it is as the
// schema says.
inline std::string JsonRecordProblem(const nlohmann::json& record) {
  using namespace json_schema;
  if (!record.is_object()) return "not an object";
  if (!record.contains("type") || !record["type"].is_string()) return "no type";
  const auto found = Records().find(record["type"].get<std::string>());
  if (found == Records().end()) return "unknown type " + record["type"].dump();
  const Record& members = found->second;
  for (const auto& [name, value] : record.items()) {
    const auto member = members.find(name);
    if (member == members.end()) return "member " + name + " is not in the schema";
    if (!Fits(value, member->second)) return "member " + name + " holds " + value.dump();
  }
  for (const auto& [name, member] : members)
    if (!member.Optional && !record.contains(name)) return "member " + name + " is missing";
  for (const auto& group : TogetherGroups) {
    const auto present = std::ranges::count_if(group, [&](const std::string& name) { return record.contains(name); });
    if (present != 0 && present != static_cast<long>(group.size())) return "members of " + group.front() + "'s group are missing";
  }
  if (record.contains("path_bytes") && !record["path"].is_string()) return "path_bytes without a path";
  if (record["type"] == "entry" && record.contains("method") != (record["kind"] == "skipped")) return "method and kind disagree";
  if (record["type"] == "entry" && record["refused"] != !record["refusal"].is_null()) return "refused and refusal disagree";
  return "";
}

} // namespace testing_support
