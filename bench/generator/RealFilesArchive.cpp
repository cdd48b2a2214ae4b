/*
 * Packs files of the machine into one or more archives that differ in chunk size, and copies the
 * same files to a tree. The public functions only fill in a workload description; MakeArchives
 * does the work. It chooses the files, derives the folder and file records from them, opens all
 * the archives, then passes each file's bytes through every archive before reading the next, so
 * only one file's content is held at a time. The order of the chosen files ties it together:
 * records and appended data must both follow it.
 */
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

// Executables, shared libraries, documents and source text, the libraries
// making up half of the content.
const std::vector<RealFileRoot> MixedRoots = {
    {"/usr/lib/x86_64-linux-gnu", 4}, {"/usr/bin", 2}, {"/usr/share/doc", 1}, {"/usr/include", 1}};
// Documents and headers, half each.
const std::vector<RealFileRoot> TextRoots = {{"/usr/share/doc", 1}, {"/usr/include", 1}};

struct ChunkedArchive {
  std::size_t ChunkSize;
  const char* FileName;
};

// The files an archive workload is made of, and how they are packed.
struct RealFilesWorkload {
  const char* Name;
  // A reference, so the vector must outlive the workload; the root lists above live as long as the
  // program.
  const std::vector<RealFileRoot>& Roots;
  // Content is a lower bound: the last file chosen may go past it by less than its own size. With
  // 320 MiB and files up to 16 MiB, the sum stays below 336 MiB.
  std::uint64_t Content, SmallestFile, LargestFile;
  int Level;
  std::vector<ChunkedArchive> Archives;
};

std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  // Iterating over the stream buffer leaves the stream's state alone at the end of the file, so an
  // empty or fully read file passes the check below, while one that could not be opened throws.
  std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (!file) throw std::runtime_error("cannot read " + path.string());
  return bytes;
}

// One folder record per folder of the chosen files, each claiming its files.
testing_support::ArchContents RecordsOf(const std::vector<RealFile>& files) {
  testing_support::ArchContents records;
  for (const auto& file : files) {
    // Comparing with the last folder is enough because the files come sorted by folder. Data stays
    // empty, as StreamedArchive needs to measure the room for the header and tables.
    if (records.Folders.empty() || records.Folders.back().Name != file.Folder) records.Folders.push_back({.Name = file.Folder});
    records.Folders.back().Files.push_back({.Name = file.Name, .PackMethod = 9});
  }
  return records;
}

void MakeArchives(const RealFilesWorkload& workload, const std::filesystem::path& folder, SeededSource& source) {
  const std::vector<RealFile> files =
      ChooseRealFiles(workload.Roots, source, workload.Content, workload.SmallestFile, workload.LargestFile);
  const testing_support::ArchContents records = RecordsOf(files);
  // Must come before the archives are opened, since opening an output file does not create its
  // folder.
  std::filesystem::create_directories(folder);
  // Held by pointer because a StreamedArchive can be neither copied nor moved. Each one takes its
  // own copy of the records, which it later fills with its own offsets and sizes.
  std::vector<std::unique_ptr<StreamedArchive>> archives;
  for (const auto& archive : workload.Archives)
    archives.push_back(std::make_unique<StreamedArchive>(folder / archive.FileName, records));

  std::uint64_t content = 0;
  for (const auto& file : files) {
    const std::string bytes = ReadWholeFile(file.Source);
    WriteTreeFile(folder / "tree", file.Folder + "\\" + file.Name, bytes);
    // The chunk sizes are packed side by side: zlib is the slow part of
    // making the data.
    std::vector<std::future<std::string>> runs;
    // std::async copies its arguments, so std::cref spares a copy of the file for each archive.
    // The tasks read bytes while they run; it outlives them because every result is collected
    // before the iteration ends.
    for (const auto& archive : workload.Archives)
      runs.push_back(std::async(std::launch::async, ChunkRunOf, std::cref(bytes), archive.ChunkSize, workload.Level));
    for (std::size_t i = 0; i < workload.Archives.size(); ++i)
      archives[i]->Append(runs[i].get());
    content += bytes.size();
  }
  std::printf("%s: %zu files of this machine in %zu folders, %.1f MiB of content, packed to", workload.Name, files.size(),
              records.Folders.size(), static_cast<double>(content) / MiB);
  // Finish completes each archive on disk as well as returning its size, so this loop is needed
  // for more than the report.
  for (std::size_t i = 0; i < workload.Archives.size(); ++i)
    std::printf(" %.1f MiB (%s)", static_cast<double>(archives[i]->Finish()) / MiB, workload.Archives[i].FileName);
  std::printf("\n");
}

} // namespace

void MakeRealFilesArchives(const std::filesystem::path& folder, SeededSource& source) {
  // One choice of files goes into all three archives, so only the chunk size differs. A 200 KiB
  // file makes four chunks in the first (the last of 8 KiB) and one in each of the others.
  MakeArchives({.Name = "arch-real",
                .Roots = MixedRoots,
                .Content = 320 * MiB,
                .SmallestFile = 1,
                .LargestFile = 16 * MiB,
                .Level = 6,
                .Archives = {{64 * KiB, "in-64k.arch01"}, {256 * KiB, "in-256k.arch01"}, {1 * MiB, "in-1m.arch01"}}},
               folder, source);
}

void MakeLargeRealFilesArchive(const std::filesystem::path& folder, SeededSource& source) {
  // With no file below 256 KiB, each one spans at least two chunks of 128 KiB.
  MakeArchives({.Name = "arch-real-large",
                .Roots = MixedRoots,
                .Content = 320 * MiB,
                .SmallestFile = 256 * KiB,
                .LargestFile = 16 * MiB,
                .Level = 6,
                .Archives = {{128 * KiB, "in-128k.arch01"}}},
               folder, source);
}

void MakeSmallRealFilesArchive(const std::filesystem::path& folder, SeededSource& source) {
  // No file is larger than 64 KiB, so each fits in a single 512 KiB chunk.
  MakeArchives({.Name = "arch-real-small",
                .Roots = TextRoots,
                .Content = 64 * MiB,
                .SmallestFile = 1,
                .LargestFile = 64 * KiB,
                .Level = 9,
                .Archives = {{512 * KiB, "in-512k.arch01"}}},
               folder, source);
}

} // namespace bench
