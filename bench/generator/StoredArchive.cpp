#include <algorithm>
#include <cstdio>

#include "StreamedArchive.h"
#include "TreeFiles.h"
#include "Workloads.h"

namespace bench {

namespace {

constexpr std::uint64_t MiB = 1024 * 1024;
constexpr std::uint64_t Smallest = 1 * MiB, Largest = 600 * MiB;
// As close to 2 GiB as an archive's 32-bit offsets allow, with a MiB left
// for its header and tables.
constexpr std::uint64_t Content = 2047 * MiB;
constexpr unsigned Folders = 4;

// Sizes between the smallest and the largest that add up to the content:
// the largest itself, at a place of its own, and sizes drawn until what is
// left fits one file, which is the last.
std::vector<std::uint64_t> StoredSizes(SeededSource& source) {
  std::vector<std::uint64_t> sizes;
  std::uint64_t left = Content - Largest;
  while (left > Largest) {
    const std::uint64_t size = std::min(source.LogBetween(Smallest, Largest), left - Smallest);
    sizes.push_back(size);
    left -= size;
  }
  sizes.push_back(left);
  sizes.insert(sizes.begin() + static_cast<std::ptrdiff_t>(source.Between(0, sizes.size())), Largest);
  return sizes;
}

} // namespace

void MakeStoredArchive(const std::filesystem::path& folder, SeededSource& source) {
  const std::vector<std::uint64_t> sizes = StoredSizes(source);
  testing_support::ArchContents records;
  std::vector<std::string> storedNames;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    const std::size_t place = i * Folders / sizes.size();
    if (records.Folders.size() <= place) {
      char name[32];
      std::snprintf(name, sizeof name, "media\\reel%zu", place);
      records.Folders.push_back({.Name = name});
    }
    char name[32];
    std::snprintf(name, sizeof name, "clip%02zu.bin", i);
    records.Folders.back().Files.push_back({.Name = name, .PackMethod = 0});
    storedNames.push_back(records.Folders.back().Name + "\\" + name);
  }
  std::filesystem::create_directories(folder);
  StreamedArchive archive(folder / "in.arch01", records);
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    // Media that packing would not shrink, stored as a packer stores it.
    const std::string content = source.NoiseBytes(sizes[i]);
    WriteTreeFile(folder / "tree", storedNames[i], content);
    archive.Append(content);
  }
  const std::uint64_t size = archive.Finish();
  const auto [smallest, largest] = std::minmax_element(sizes.begin(), sizes.end());
  std::printf("arch-stored: %zu stored files of %.1f to %.1f MiB (median %.1f MiB) in %u folders, an archive of %.1f MiB\n",
              sizes.size(), static_cast<double>(*smallest) / MiB, static_cast<double>(*largest) / MiB,
              static_cast<double>(MedianOf(sizes)) / MiB, Folders, static_cast<double>(size) / MiB);
}

} // namespace bench
