/*
 * Writes generated files, creating their folders as needed, and adjusts or summarises lists of
 * sizes.
 */
#include "TreeFiles.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace bench {

void WriteWholeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Flushing here brings out write errors that the destructor would swallow.
  if (!file.flush()) throw std::runtime_error("cannot write " + path.string());
}

void WriteTreeFile(const std::filesystem::path& root, const std::string& storedName, const std::string& bytes) {
  std::string relative = storedName;
  std::replace(relative.begin(), relative.end(), '\\', '/');
  WriteWholeFile(root / relative, bytes);
}

// The result can fall short of total, since sizes round down and capped bytes are not shared out
// again.
void ScaleToTotal(std::vector<std::uint64_t>& sizes, std::uint64_t total, std::uint64_t largest) {
  std::uint64_t sum = 0;
  for (const auto size : sizes)
    sum += size;
  const double factor = static_cast<double>(total) / static_cast<double>(sum);
  for (auto& size : sizes)
    size = std::min(largest, static_cast<std::uint64_t>(static_cast<double>(size) * factor));
}

// Taken by value, so sorting leaves the caller's order alone. An even count gives the upper
// middle: 1, 2, 3, 4 gives 3.
std::uint64_t MedianOf(std::vector<std::uint64_t> sizes) {
  std::sort(sizes.begin(), sizes.end());
  return sizes.empty() ? 0 : sizes[sizes.size() / 2];
}

} // namespace bench
