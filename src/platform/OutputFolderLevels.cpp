#include <algorithm>

#include "platform/OutputFolder.h"
#include "platform/Paths.h"

// The part of OutputFolder that is the same on every system: which levels of
// a path are to be made or looked at, and what is known of them.
namespace platform {

namespace {

// Past this many levels the memory starts afresh: that costs calls, never a
// folder.
constexpr std::size_t KnownLevelsCap = 1 << 16;

} // namespace

OutputFolder::OutputFolder(std::string folder, LinksBelow links) : folder_(std::move(folder)), links_(links) {}

std::string_view OutputFolder::Relative(std::string_view path) {
  while (!path.empty() && (path.front() == FolderSeparator || path.front() == '/'))
    path.remove_prefix(1);
  return path;
}

std::vector<std::string> OutputFolder::UnknownLevels(std::string_view path) const {
  const std::vector<std::size_t> ends = LevelEnds(path);
  std::vector<std::string> unknown; // deepest first
  for (auto end = ends.rbegin(); end != ends.rend(); ++end) {
    std::string level(path.substr(0, *end));
    if (known_.contains(level)) break;
    unknown.push_back(std::move(level));
  }
  std::reverse(unknown.begin(), unknown.end());
  return unknown;
}

void OutputFolder::Remember(std::string level) {
  if (known_.size() >= KnownLevelsCap) known_.clear();
  known_.insert(std::move(level));
}

bool OutputFolder::MakeFolders(std::string_view folder, std::string_view file) {
  // The file's levels that end within the folder are the folder's.
  const std::size_t folderEnd = Relative(folder).size();
  for (std::string& level : UnknownLevels(Relative(file))) {
    if (level.size() < folderEnd) {
      const Made outcome = MakeLevel(level);
      if (outcome == Made::Failed) return true;
      // Where links are followed, whatever has the name is taken for a
      // folder, as the tools take it.
      if (outcome == Made::New || links_ == LinksBelow::Followed) {
        Remember(std::move(level));
        continue;
      }
    } else if (links_ == LinksBelow::Followed) {
      return true;
    }
    switch (At(level)) {
    case Met::Folder: Remember(std::move(level)); break;
    case Met::Link: return false;
    case Met::Nothing:
    case Met::Other: return true;
    }
  }
  return true;
}

OutputFile::OutputFile(BinaryFile file, PlacePointer place) : file_(std::move(file)), place_(std::move(place)) {}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : file_(std::move(other.file_)), place_(std::move(other.place_)), committed_(other.committed_) {}

} // namespace platform
