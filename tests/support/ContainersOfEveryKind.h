#pragma once

#include <string>
#include <vector>

namespace testing_support {

// One container per tool that holds every kind of entry the tool writes, for
// tests that set what another program writes or prints beside what the tool
// writes. The archive: stored entries (empty, large, the same name twice, a
// name shared with a skipped record), chunked entries of raw and compressed
// chunks (large ones too), a file name with a separator that lands in a
// folder made before, a folder whose only record is skipped, and a folder
// with an empty name. The bundle: names with folders, a large entry, an empty
// one, a name twice. The bank: sounds of two formats, a large one among them.
struct ToolContainer {
  std::string Tool;
  std::string Container; // its file name
  std::string Bytes;
};
std::vector<ToolContainer> ContainersOfEveryKind();

} // namespace testing_support
