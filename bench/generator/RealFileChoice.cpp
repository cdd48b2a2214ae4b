#include "RealFileChoice.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <set>
#include <stdexcept>
#include <sys/stat.h>
#include <tuple>

namespace bench {

namespace {

// A name that every file system and both peers' formats take as it is.
bool IsPlainPart(const std::string& part) {
  return !part.empty() && part != "." && part != ".." && std::all_of(part.begin(), part.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '+' ||
           c == '-';
  });
}

bool IsPlainPath(const std::filesystem::path& path) {
  for (const auto& part : path.relative_path())
    if (!IsPlainPart(part.string())) return false;
  return true;
}

struct Candidate {
  std::filesystem::path Path;
  std::uint64_t Size;
};

// The files of a root that may be chosen, in path order.
std::vector<Candidate> CandidatesBelow(const std::filesystem::path& root, std::uint64_t smallest, std::uint64_t largest) {
  std::vector<Candidate> found;
  // A folder that cannot be walked (a missing root, say) ends its walk:
  // the other roots make up the total.
  std::error_code error;
  using Walk = std::filesystem::recursive_directory_iterator;
  Walk it(root, std::filesystem::directory_options::skip_permission_denied, error);
  for (; !error && it != Walk(); it.increment(error)) {
    const auto status = it->symlink_status(error);
    if (error || !std::filesystem::is_regular_file(status)) continue;
    const auto size = it->file_size(error);
    if (error || size == 0 || size < smallest || size > largest || !IsPlainPath(it->path())) continue;
    found.push_back({it->path(), size});
  }
  std::sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) { return a.Path < b.Path; });
  return found;
}

void Shuffle(std::vector<Candidate>& candidates, SeededSource& source) {
  for (std::size_t i = candidates.size(); i > 1; --i)
    std::swap(candidates[i - 1], candidates[source.Between(0, i - 1)]);
}

// The file's device and inode, which its hard links share; none when it
// cannot be examined or opened.
std::optional<std::pair<dev_t, ino_t>> IdentityOfReadable(const std::filesystem::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0 || !std::ifstream(path, std::ios::binary)) return std::nullopt;
  return std::pair{status.st_dev, status.st_ino};
}

std::string WithBackslashes(const std::filesystem::path& folder) {
  std::string name;
  for (const auto& part : folder.relative_path()) {
    if (!name.empty()) name += '\\';
    name += part.string();
  }
  return name;
}

} // namespace

std::vector<RealFile> ChooseRealFiles(const std::vector<RealFileRoot>& roots, SeededSource& source, std::uint64_t total,
                                      std::uint64_t smallest, std::uint64_t largest) {
  struct Draw {
    std::vector<Candidate> Candidates;
    std::size_t Next = 0;
    std::uint64_t Taken = 0;
    unsigned Weight;
  };
  std::vector<Draw> draws;
  for (const auto& root : roots) {
    draws.push_back({.Candidates = CandidatesBelow(root.Folder, smallest, largest), .Weight = root.Weight});
    Shuffle(draws.back().Candidates, source);
  }

  std::vector<RealFile> chosen;
  std::set<std::pair<dev_t, ino_t>> taken;
  std::uint64_t sum = 0;
  while (sum < total) {
    // The root furthest behind its share, among those with files left.
    Draw* behind = nullptr;
    for (auto& draw : draws) {
      if (draw.Next == draw.Candidates.size()) continue;
      if (!behind || draw.Taken * behind->Weight < behind->Taken * draw.Weight) behind = &draw;
    }
    if (!behind) throw std::runtime_error("the folders hold less content than the benchmark needs");
    const Candidate& candidate = behind->Candidates[behind->Next++];
    const auto identity = IdentityOfReadable(candidate.Path);
    if (!identity || !taken.insert(*identity).second) continue;
    chosen.push_back({.Source = candidate.Path,
                      .Folder = WithBackslashes(candidate.Path.parent_path()),
                      .Name = candidate.Path.filename().string(),
                      .Size = candidate.Size});
    behind->Taken += candidate.Size;
    sum += candidate.Size;
  }
  std::sort(chosen.begin(), chosen.end(),
            [](const RealFile& a, const RealFile& b) { return std::tie(a.Folder, a.Name) < std::tie(b.Folder, b.Name); });
  return chosen;
}

} // namespace bench
