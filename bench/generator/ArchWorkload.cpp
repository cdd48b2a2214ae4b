/*
 * Builds one archive of synthetic files in memory and writes it beside a tree of the same files
 * unpacked. The sizes are drawn first and scaled towards a total; then each entry's content is
 * generated, written to the tree and kept in the archive either as it is or as a chunk run. All
 * draws come from one source in a fixed order, so adding or moving a draw changes the bytes that
 * follow it.
 */
#include <cstdio>

#include "TreeFiles.h"
#include "Workloads.h"
#include "writers/ArchWriter.h"

namespace bench {

namespace {

constexpr std::uint64_t KiB = 1024, MiB = 1024 * KiB;
constexpr std::size_t ChunkSize = 64 * KiB;

// The run of 64 KiB chunks, each packed on its own, as the archives hold it.
std::string PackedRun(const std::string& content) {
  std::vector<testing_support::ArchChunk> chunks;
  for (std::size_t start = 0; start < content.size(); start += ChunkSize) {
    chunks.push_back(testing_support::CompressedChunk(content.substr(start, ChunkSize)));
  }
  return testing_support::ChunkRun(chunks);
}

} // namespace

void MakeArchive(const std::filesystem::path& folder, SeededSource& source) {
  // StoredEvery divides Count evenly, so the remainder 62 comes up 8 times (entries 62, 187, up to
  // 937), the number the report gets by division.
  constexpr unsigned Count = 1000, Folders = 40, StoredEvery = 125;
  std::vector<std::uint64_t> sizes;
  for (unsigned i = 0; i < Count; ++i)
    sizes.push_back(source.LogBetween(16 * KiB, 2 * MiB));
  ScaleToTotal(sizes, 512 * MiB, 4 * MiB);

  testing_support::ArchContents archive;
  std::uint64_t packed = 0;
  for (unsigned i = 0; i < Count; ++i) {
    // Each folder takes 25 entries in a row: 24 * 40 / 1000 is 0 and 25 * 40 / 1000 is 1. As place
    // rises by at most one, a single push keeps Folders.back() the entry's own folder.
    const unsigned place = i * Folders / Count;
    if (archive.Folders.size() <= place) {
      char name[32];
      std::snprintf(name, sizeof name, "levels\\part%u\\set%02u", place / 10, place);
      archive.Folders.push_back({.Name = name});
    }
    char name[32];
    std::snprintf(name, sizeof name, "file%04u.dat", i);
    // A few entries are stored: media that packing would not shrink.
    const bool stored = i % StoredEvery == StoredEvery / 2;
    const std::string content = stored ? source.NoiseBytes(sizes[i]) : source.TextBytes(sizes[i]);
    WriteTreeFile(folder / "tree", archive.Folders.back().Name + "\\" + name, content);
    auto& file = archive.Folders.back().Files.emplace_back(testing_support::ArchFileRecord{
        .Name = name, .PackMethod = stored ? 0u : 9u, .Data = stored ? content : PackedRun(content)});
    packed += file.Data.size();
  }
  WriteWholeFile(folder / "in.arch01", testing_support::MakeArch(archive));
  std::printf("arch: %u files (%u stored) in %u folders, 512 MiB of content packed to %.1f MiB, median %.1f KiB\n", Count,
              Count / StoredEvery, Folders, static_cast<double>(packed) / MiB, static_cast<double>(MedianOf(sizes)) / KiB);
}

} // namespace bench
