#include <string>
#include <unordered_set>
#include <vector>

#include "platform/Files.h"
#include "platform/OperatingSystem.h"

namespace platform {

namespace {

// Past this many folders the memory starts afresh: that costs calls, never a
// folder.
constexpr std::size_t RememberedFoldersCap = 1 << 16;

// The folders made or found while a RememberedFolders lives; none otherwise.
std::unordered_set<std::string>* remembered = nullptr;

} // namespace

RememberedFolders::RememberedFolders() { remembered = new std::unordered_set<std::string>(); }

RememberedFolders::~RememberedFolders() {
  delete remembered;
  remembered = nullptr;
}

void CreateFolderChain(const std::string& folder) {
  if (folder.empty()) return;
  std::unordered_set<std::string> forgotten;
  std::unordered_set<std::string>& known = remembered != nullptr ? *remembered : forgotten;
  if (known.contains(folder)) return;
  // The levels not known to be there, deepest first.
  std::vector<std::string> unknown = {folder};
  for (std::string_view above = os::EnclosingFolder(folder); !above.empty(); above = os::EnclosingFolder(above)) {
    std::string level(above);
    if (known.contains(level)) break;
    unknown.push_back(std::move(level));
  }
  if (known.size() + unknown.size() > RememberedFoldersCap) known.clear();
  // Outermost first, each once. A level that is there afterwards proves every
  // level above it.
  std::size_t deepestPresent = unknown.size();
  for (std::size_t level = unknown.size(); level-- > 0;)
    if (os::MakeFolder(unknown[level])) deepestPresent = level;
  for (std::size_t level = deepestPresent; level < unknown.size(); ++level)
    known.insert(std::move(unknown[level]));
}

} // namespace platform
