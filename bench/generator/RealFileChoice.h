#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "SeededSource.h"

namespace bench {

// A file of this machine chosen for the benchmark, and where it goes in an
// archive: its folder, the source's folder without the leading "/" and with
// "\" between the parts, and its name in that folder.
struct RealFile {
  std::filesystem::path Source;
  std::string Folder;
  std::string Name;
  std::uint64_t Size;
};

// A folder whose files make up a share of the content, by weight.
struct RealFileRoot {
  std::filesystem::path Folder;
  unsigned Weight;
};

// Chooses regular files below the roots until their sizes add up to at least
// total. Each root's files, sorted by path, are shuffled by source; each step
// takes the next file of the root with the least content for its weight, so
// that the roots share the total by weight. Left out: symbolic links and
// anything else that is not a regular file, empty files, files smaller than
// smallest or larger than largest, files that cannot be opened, a second link to a file already
// taken, and paths with characters other than letters, digits and "._+-".
// The choice is the same on every run as long as the folders do not change.
// Returns the files sorted by folder and name; throws when the roots hold
// less than total.
std::vector<RealFile> ChooseRealFiles(const std::vector<RealFileRoot>& roots, SeededSource& source, std::uint64_t total,
                                      std::uint64_t smallest, std::uint64_t largest);

} // namespace bench
