#include <algorithm>
#include <map>

#include "dft/Selection.h"
#include "serve/ByteRange.h"
#include "serve/EntrySlice.h"
#include "serve/RequestRefused.h"
#include "serve/Routes.h"
#include "serve/ZipStream.h"

namespace dft {

namespace {

// A file name for Content-Disposition: the entry's last name, in plain
// ASCII for old clients (anything else, quotes and backslashes too, as
// "_") and percent-encoded UTF-8 for the others.
std::string Disposition(const Entry& entry, std::string_view fallback) {
  std::string name = entry.Path ? *entry.Path : std::string(fallback);
  if (const std::size_t slash = name.rfind('/'); slash != std::string::npos) name.erase(0, slash + 1);
  if (name.empty()) name = fallback;
  std::string plain, encoded;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    const bool safe = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') || c == '.' ||
                      c == '-' || c == '_';
    plain += safe ? c : '_';
    if (safe) {
      encoded += c;
    } else {
      constexpr const char* digits = "0123456789ABCDEF";
      encoded += '%';
      encoded += digits[byte >> 4];
      encoded += digits[byte & 15];
    }
  }
  return "attachment; filename=\"" + plain + "\"; filename*=UTF-8''" + encoded;
}

// An entry extraction writes nothing for: a refused name, another packing
// method.
void RequireWritten(const Entry& entry) {
  if (entry.Kind == EntryKind::Skipped) throw RequestRefused(404, "extraction skips this entry: it is of another packing method");
  for (const Problem& problem : entry.Problems)
    if (problem.Level == Severity::Refused)
      throw RequestRefused(404, "extraction writes nothing for this entry: " + problem.Message);
}

// The entry's bytes, or the range of them asked for.
Reply BytesReply(ServedContainer& served, const Entry& entry, const std::string& range, std::string type) {
  RequireWritten(entry);
  Container& container = served.Opened();
  Reply reply{.ContentType = std::move(type)};
  reply.Headers.emplace_back("Accept-Ranges", "bytes");
  if (!range.empty() && !RangeWellFormed(range)) throw RequestRefused(400, "a malformed Range header");
  const std::uint64_t length = served.ExactLength(entry);
  if (const std::optional<ByteRange> asked = range.empty() ? std::nullopt : RangeAsked(range, length)) {
    reply.Status = 206;
    reply.Headers.emplace_back("Content-Range", "bytes " + std::to_string(asked->First) + "-" +
                                                    std::to_string(asked->First + asked->Count - 1) + "/" +
                                                    std::to_string(length));
    reply.Length = asked->Count;
    reply.Produce = [&container, &entry, stretch = *asked](const PieceSink& take) {
      CopyStretch(container, entry, stretch.First, stretch.Count, take);
    };
    return reply;
  }
  reply.Length = length;
  reply.Produce = [&container, &entry](const PieceSink& take) { container.ReadInPieces(entry, take); };
  return reply;
}

// The name of an entry's member in a zip: its path as extraction places it
// below the output folder, without the empty parts a leading or doubled "/"
// makes, so that no member is named as an absolute path. Empty for a path
// of no part at all.
std::string ZipName(const std::string& path) {
  std::string name;
  for (std::size_t start = 0; start <= path.size();) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    if (end > start) name += (name.empty() ? "" : "/") + path.substr(start, end - start);
    start = end + 1;
  }
  return name;
}

// An entry of the zip and the name of its member.
struct ZipMember {
  const Entry* Source = nullptr;
  std::string Name;
};

// The entries a zip of the selection holds: of each member's name the entry
// whose bytes extraction leaves there, of those it writes.
std::vector<ZipMember> ZipMembers(Container& container, Selection& selection) {
  std::map<std::string, const Entry*> last;
  for (const Entry& entry : container.Entries()) {
    if (!entry.Path || entry.Kind == EntryKind::Skipped || !selection.Takes(*entry.Path)) continue;
    const bool refused =
        std::any_of(entry.Problems.begin(), entry.Problems.end(), [](const Problem& p) { return p.Level == Severity::Refused; });
    std::string name = ZipName(*entry.Path);
    if (!refused && !name.empty()) last[std::move(name)] = &entry;
  }
  std::vector<ZipMember> members;
  for (const auto& [name, entry] : last)
    members.push_back({entry, name});
  std::sort(members.begin(), members.end(),
            [](const ZipMember& a, const ZipMember& b) { return a.Source->Index < b.Source->Index; });
  return members;
}

// The name of the zip's member that lists the damaged entries: one no entry
// of the selection has.
std::string ProblemsMemberName(const std::vector<ZipMember>& members) {
  for (int attempt = 0;; ++attempt) {
    const std::string name = attempt == 0 ? "DAMAGED.txt" : "DAMAGED-" + std::to_string(attempt) + ".txt";
    if (std::none_of(members.begin(), members.end(), [&](const ZipMember& member) { return member.Name == name; })) return name;
  }
}

} // namespace

Reply RawReply(ServedContainers& containers, const RequestTarget& target, const std::string& range) {
  ServedContainer& served = NamedContainer(containers, target);
  const Entry& entry = NamedEntry(served, target);
  Reply reply = BytesReply(served, entry, range, "application/octet-stream");
  reply.Headers.emplace_back("Content-Disposition", Disposition(entry, "entry-" + std::to_string(entry.Index)));
  return reply;
}

Reply SoundReply(ServedContainers& containers, const RequestTarget& target, const std::string& range) {
  ServedContainer& served = NamedContainer(containers, target);
  const Entry& entry = NamedEntry(served, target);
  if (entry.Kind != EntryKind::Sound) throw RequestRefused(415, "the entry is no sound");
  return BytesReply(served, entry, range, "audio/wav");
}

// Damaged entries go in with the bytes extraction writes for them, and a
// last member names each with its problem, so that the zip never passes
// for clean.
Reply ZipReply(ServedContainers& containers, const RequestTarget& target) {
  const std::uint64_t id = target.Number("c");
  ServedContainer& served = containers.At(id);
  Container& container = served.Opened();
  Selection selection(target.All("include"), target.All("exclude"), target.Param("icase") == "1");
  std::vector<ZipMember> members = ZipMembers(container, selection);
  std::uint64_t bytes = 0;
  for (const ZipMember& member : members)
    bytes += member.Source->Size.value_or(0) + member.Name.size();
  if (!ZipStream::Fits(members.size() + 1, bytes + 65536))
    throw RequestRefused(413,
                         "the selection is too large for a zip file without ZIP64 (65,535 entries, 4 GiB): choose fewer entries");
  Reply reply{.ContentType = "application/zip"};
  reply.Headers.emplace_back("Content-Disposition", "attachment; filename=\"selection-" + std::to_string(id) + ".zip\"");
  reply.Produce = [&container, members = std::move(members)](const PieceSink& take) {
    ZipStream zip(take);
    std::string damaged;
    for (const ZipMember& member : members) {
      zip.Begin(member.Name);
      const std::vector<Problem> problems =
          container.ReadInPieces(*member.Source, [&](std::span<const char> piece) { zip.Add(piece); });
      zip.End();
      for (const Problem& problem : problems)
        if (problem.Level == Severity::Damaged) damaged += *member.Source->Path + ": " + problem.Message + "\n";
    }
    if (!damaged.empty()) {
      zip.Begin(ProblemsMemberName(members));
      zip.Add(damaged);
      zip.End();
    }
    zip.Finish();
  };
  return reply;
}

} // namespace dft
