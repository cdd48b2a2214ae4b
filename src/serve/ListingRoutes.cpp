#include <nlohmann/json.hpp>

#include "dft/Selection.h"
#include "serve/EntrySlice.h"
#include "serve/PreviewKind.h"
#include "serve/ProblemJson.h"
#include "serve/RequestRefused.h"
#include "serve/Routes.h"

namespace dft {

ServedContainer& NamedContainer(ServedContainers& containers, const RequestTarget& target) {
  return containers.At(target.Number("c"));
}

const Entry& NamedEntry(ServedContainer& container, const RequestTarget& target) { return container.EntryAt(target.Number("e")); }

Reply JsonReply(std::string json) { return {.ContentType = "application/json", .Body = std::move(json)}; }

Reply ContainersReply(ServedContainers& containers) {
  nlohmann::json list = nlohmann::json::array();
  for (std::uint64_t index = 0; index < containers.Count(); ++index) {
    ServedContainer& served = containers.At(index);
    nlohmann::json json = {{"id", index}, {"path", served.Path()}};
    try {
      Container& container = served.Opened();
      json["format"] = FormatName(container.Format());
      json["size"] = container.FileSize();
      json["entries"] = container.Entries().size();
    } catch (const Error& failure) {
      json["error"] = failure.what();
    }
    list.push_back(std::move(json));
  }
  return JsonReply(JsonText(list));
}

Reply EntriesReply(ServedContainers& containers, const RequestTarget& target) {
  Container& container = NamedContainer(containers, target).Opened();
  std::string json = "[";
  for (const Entry& entry : container.Entries()) {
    if (json.size() > 1) json += ',';
    json += JsonText(EntryJson(entry));
  }
  return JsonReply(json + "]");
}

Reply SelectReply(ServedContainers& containers, const RequestTarget& target) {
  Container& container = NamedContainer(containers, target).Opened();
  Selection selection(target.All("include"), target.All("exclude"), target.Param("icase") == "1");
  nlohmann::json taken = nlohmann::json::array();
  for (const Entry& entry : container.Entries())
    if (entry.Path && selection.Takes(*entry.Path)) taken.push_back(entry.Index);
  return JsonReply(JsonText(taken));
}

Reply VerdictsReply(ServedContainers& containers, const RequestTarget& target) {
  const ServedContainer::Verdicts verdicts = NamedContainer(containers, target).Testing();
  nlohmann::json faulty = nlohmann::json::array();
  for (const auto& [index, problems] : verdicts.Faulty)
    faulty.push_back({{"i", index}, {"x", ProblemsJson(problems)}});
  return JsonReply(JsonText({{"tested", verdicts.Tested}, {"total", verdicts.Total}, {"faulty", faulty}}));
}

Reply EntryReply(ServedContainers& containers, const RequestTarget& target) {
  ServedContainer& served = NamedContainer(containers, target);
  const Entry& entry = NamedEntry(served, target);
  nlohmann::json json = EntryJson(entry);
  const std::string first = ReadSlice(served.Opened(), entry, 0, SniffedBytes).Bytes;
  const PreviewKind kind = PreviewOf(entry, first);
  json["preview"] = PreviewName(kind);
  if (kind == PreviewKind::Image) json["image"] = *ImageType(first);
  if (entry.Sound) {
    const SoundFacts& sound = *entry.Sound;
    json["sound"] = {{"formatTag", sound.FormatTag},
                     {"channels", sound.Channels},
                     {"sampleRate", sound.SampleRate},
                     {"bitsPerSample", sound.BitsPerSample},
                     {"dataSize", sound.DataSize},
                     {"duration", sound.DurationSeconds() ? nlohmann::json(*sound.DurationSeconds()) : nlohmann::json()}};
  }
  return JsonReply(JsonText(json));
}

} // namespace dft
