/*
 * Builds the records of dft's JSON Lines output, one function per record type. Each builder takes
 * an object from Begun, which already holds the type and the container, adds its own members and
 * passes it to Dumped, which gives compact text on a single line. The JSON type keeps insertion
 * order, so the order of the assignments is the order a reader sees. A value that is not known is
 * mostly written as null, while members that apply only to some records are left out. No state is
 * kept between calls.
 */
#include "commands/JsonFormat.h"

#include <nlohmann/json.hpp>

#include "commands/Utf8.h"

namespace dft {

namespace {

using Json = nlohmann::ordered_json;

// Every string is valid UTF-8 by now; the handler only keeps a slip from
// raising.
std::string Dumped(const Json& object) { return object.dump(-1, ' ', false, Json::error_handler_t::replace); }

Json Begun(std::string_view type, std::string_view container) {
  Json object;
  object["type"] = type;
  object["container"] = ValidUtf8(container);
  return object;
}

// A path that is not UTF-8 gives two members: "path" in a form JSON can carry, and "path_bytes"
// with the exact bytes. For the bytes 61 FF the second is "61ff". The presence of path_bytes is
// what tells a reader that path is not exact.
void PutPath(Json& object, const std::optional<std::string>& path) {
  if (!path) {
    object["path"] = nullptr;
    return;
  }
  object["path"] = ValidUtf8(*path);
  if (!IsValidUtf8(*path)) object["path_bytes"] = LowerCaseHex(*path);
}

// Null keeps a size that is not known apart from a size of 0.
Json Optional(const std::optional<std::uint64_t>& value) { return value ? Json(*value) : Json(nullptr); }

// These words are output that readers match on, so they must stay the same when an enumerator is
// renamed.
std::string_view SeverityName(Severity level) {
  switch (level) {
  case Severity::Damaged: return "damaged";
  case Severity::Refused: return "refused";
  case Severity::Warning: return "warning";
  }
  // Reached only by a value outside the three enumerators.
  return "";
}

// The problem that refuses the entry, if any.
const Problem* Refusal(const Entry& entry) {
  // The first refusing problem wins when there are several. The pointer leads into entry.Problems,
  // so it holds only as long as that list is left unchanged.
  for (const Problem& problem : entry.Problems)
    if (problem.Level == Severity::Refused) return &problem;
  return nullptr;
}

} // namespace

std::string EntryJson(std::string_view container, const Entry& entry) {
  Json object = Begun("entry", container);
  object["index"] = entry.Index;
  object["kind"] = KindName(entry.Kind);
  if (entry.Kind == EntryKind::Skipped) object["method"] = entry.Method;
  object["size"] = Optional(entry.Size);
  object["packed_size"] = Optional(entry.PackedSize);
  object["span_size"] = Optional(entry.SpanSize);
  object["offset"] = entry.Offset;
  PutPath(object, entry.Path);
  // Both refused and refusal come from this one pointer, so they cannot disagree.
  const Problem* refusal = Refusal(entry);
  object["refused"] = refusal != nullptr;
  object["refusal"] = refusal ? Json(refusal->Code) : Json(nullptr);
  // An entry without sound facts lacks these members altogether; they are not written as null.
  // Only duration can be null inside the block, when it cannot be told.
  if (entry.Sound) {
    const SoundFacts& sound = *entry.Sound;
    object["format_tag"] = sound.FormatTag;
    object["channels"] = sound.Channels;
    object["sample_rate"] = sound.SampleRate;
    object["byte_rate"] = sound.ByteRate;
    object["block_align"] = sound.BlockAlign;
    object["bits_per_sample"] = sound.BitsPerSample;
    const auto duration = sound.DurationSeconds();
    object["duration"] = duration ? Json(*duration) : Json(nullptr);
  }
  return Dumped(object);
}

std::string ContainerJson(std::string_view container, ContainerFormat format, std::uint64_t fileSize,
                          const ListingTotals& totals) {
  Json object = Begun("container", container);
  object["schema"] = JsonSchema;
  object["format"] = FormatName(format);
  object["file_size"] = fileSize;
  object["entries"] = totals.Entries;
  object["size"] = totals.Size;
  object["packed_size"] = totals.PackedSize;
  // The two sums above leave out the entries counted here: with 10 entries and 2 unknown sizes,
  // they cover 8.
  object["unknown_sizes"] = totals.UnknownSizes;
  return Dumped(object);
}

std::string ProblemJson(std::string_view container, const Entry& entry, const Problem& problem) {
  Json object = Begun("problem", container);
  object["index"] = entry.Index;
  PutPath(object, entry.Path);
  object["severity"] = SeverityName(problem.Level);
  object["problem"] = problem.Code;
  object["message"] = problem.Message;
  // The four chunk members come together or not at all.
  if (problem.Chunk) {
    object["chunk"] = problem.Chunk->Index;
    object["chunk_offset"] = problem.Chunk->Offset;
    object["produced"] = problem.Chunk->Produced;
    object["declared"] = problem.Chunk->Declared;
  }
  // Tests whether a count is there, not its value, so a count of 0 is still written.
  if (problem.NotReached) object["not_reached"] = *problem.NotReached;
  return Dumped(object);
}

std::string SummaryJson(std::string_view container, const Tally& tally) {
  Json object = Begun("summary", container);
  object["checked"] = tally.Checked();
  object["damaged"] = tally.Damaged();
  object["refused"] = tally.Refused();
  object["warnings"] = tally.Warnings();
  object["not_reached"] = tally.NotReached();
  return Dumped(object);
}

std::string PlanJson(std::string_view container, std::string_view step, std::optional<std::uint64_t> index,
                     const std::optional<std::string>& path, const std::optional<std::string>& file) {
  Json object = Begun("plan", container);
  object["step"] = step;
  object["index"] = Optional(index);
  PutPath(object, path);
  // The same rule as PutPath, under the member names file and file_bytes.
  if (!file) {
    object["file"] = nullptr;
  } else {
    object["file"] = ValidUtf8(*file);
    if (!IsValidUtf8(*file)) object["file_bytes"] = LowerCaseHex(*file);
  }
  return Dumped(object);
}

// The counts are taken by position: steps[0] is copy and steps[4] is keep. PrintCounts fills the
// array by the number of each RepackStep, so that order and this one must change together.
std::string PackedJson(std::string_view container, bool dryRun, const std::array<std::uint64_t, 5>& steps) {
  Json object = Begun("packed", container);
  object["dry_run"] = dryRun;
  for (const auto& [name, count] : {std::pair{"copy", steps[0]}, std::pair{"pack", steps[1]}, std::pair{"add", steps[2]},
                                    std::pair{"drop", steps[3]}, std::pair{"keep", steps[4]}})
    object[name] = count;
  return Dumped(object);
}

std::string FailureJson(std::string_view container, std::string_view code, std::string_view message) {
  Json object = Begun("failure", container);
  // ListContainer writes the container record only after its walk has ended, so a container that
  // fails on the way has its schema number here.
  object["schema"] = JsonSchema;
  object["problem"] = code;
  object["message"] = ValidUtf8(message);
  return Dumped(object);
}

} // namespace dft
