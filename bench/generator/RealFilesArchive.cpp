#include <array>
#include <cstdio>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <memory>
#include <stdexcept>

#include "ChunkRuns.h"
#include "RealFileChoice.h"
#include "StreamedArchive.h"
#include "TreeFiles.h"
#include "Workloads.h"

namespace bench {

namespace {

constexpr std::uint64_t KiB = 1024, MiB = 1024 * KiB;
constexpr std::uint64_t Content = 320 * MiB, LargestFile = 16 * MiB;
constexpr int Level = 6;

// Executables, shared libraries, documents and source text, the libraries
// making up half of the content.
const std::vector<RealFileRoot> Roots = {
    {"/usr/lib/x86_64-linux-gnu", 4}, {"/usr/bin", 2}, {"/usr/share/doc", 1}, {"/usr/include", 1}};

struct ChunkedArchive {
  std::size_t ChunkSize;
  const char* FileName;
};
constexpr std::array<ChunkedArchive, 3> Archives = {
    {{64 * KiB, "in-64k.arch01"}, {256 * KiB, "in-256k.arch01"}, {1 * MiB, "in-1m.arch01"}}};

std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (!file) throw std::runtime_error("cannot read " + path.string());
  return bytes;
}

// One folder record per folder of the chosen files, each claiming its files.
testing_support::ArchContents RecordsOf(const std::vector<RealFile>& files) {
  testing_support::ArchContents records;
  for (const auto& file : files) {
    if (records.Folders.empty() || records.Folders.back().Name != file.Folder) records.Folders.push_back({.Name = file.Folder});
    records.Folders.back().Files.push_back({.Name = file.Name, .PackMethod = 9});
  }
  return records;
}

} // namespace

void MakeRealFilesArchives(const std::filesystem::path& folder, SeededSource& source) {
  const std::vector<RealFile> files = ChooseRealFiles(Roots, source, Content, LargestFile);
  const testing_support::ArchContents records = RecordsOf(files);
  std::filesystem::create_directories(folder);
  std::vector<std::unique_ptr<StreamedArchive>> archives;
  for (const auto& archive : Archives)
    archives.push_back(std::make_unique<StreamedArchive>(folder / archive.FileName, records));

  std::uint64_t content = 0;
  for (const auto& file : files) {
    const std::string bytes = ReadWholeFile(file.Source);
    WriteTreeFile(folder / "tree", file.Folder + "\\" + file.Name, bytes);
    // The three chunk sizes are packed side by side: zlib at level 6 is
    // the slow part of making the data.
    std::vector<std::future<std::string>> runs;
    for (const auto& archive : Archives)
      runs.push_back(std::async(std::launch::async, ChunkRunOf, std::cref(bytes), archive.ChunkSize, Level));
    for (std::size_t i = 0; i < Archives.size(); ++i)
      archives[i]->Append(runs[i].get());
    content += bytes.size();
  }
  std::printf("arch-real: %zu files of this machine in %zu folders, %.1f MiB of content, packed to", files.size(),
              records.Folders.size(), static_cast<double>(content) / MiB);
  for (std::size_t i = 0; i < Archives.size(); ++i)
    std::printf(" %.1f MiB (%s)", static_cast<double>(archives[i]->Finish()) / MiB, Archives[i].FileName);
  std::printf("\n");
}

} // namespace bench
