// Writes the benchmark's containers and the trees their peers are made of.
// Usage: make-bench-data FOLDER [WORKLOAD ...]; without workloads, all of them.
// Anything that begins with "-" is an option, and it knows none but --help.
// The same seed gives the same bytes on every run and machine, but for
// the arch-real ones, which are made of the machine's own files.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "Workloads.h"

namespace {

constexpr std::uint64_t Seed = 20260601;

// The workload's own seed, from its name (FNV-1a), the same everywhere.
std::uint64_t SeedOf(const std::string& name) {
  std::uint64_t hash = 14695981039346656037u;
  for (const char c : name)
    hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211u;
  return Seed ^ hash;
}

using Workload = std::function<void(const std::filesystem::path&, bench::SeededSource&)>;

const std::map<std::string, Workload> Workloads = {
    {"arch", bench::MakeArchive},
    {"arch-real", bench::MakeRealFilesArchives},
    {"arch-real-large", bench::MakeLargeRealFilesArchive},
    {"arch-real-small", bench::MakeSmallRealFilesArchive},
    {"arch-stored", bench::MakeStoredArchive},
    {"bundle-large", bench::MakeLargeBundle},
    {"bundle-small", bench::MakeSmallBundle},
    {"bundle-deep", bench::MakeDeepBundle},
    {"bundle-batch", bench::MakeBundleBatch},
    {"sound", bench::MakeSoundBank},
};

void PrintUsage(std::FILE* stream) {
  std::fputs("usage: make-bench-data FOLDER [WORKLOAD ...]\n"
             "Writes the benchmark's containers below FOLDER (several GiB); without\n"
             "workloads, all of them:",
             stream);
  for (const auto& workload : Workloads)
    std::fprintf(stream, " %s", workload.first.c_str());
  std::fputs("\n", stream);
}

} // namespace

int main(int argc, char** argv) {
  // An option where a folder is expected would otherwise become the folder
  // that gigabytes are written to.
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--help" || argument == "-h") {
      PrintUsage(stdout);
      return 0;
    }
    if (argument.starts_with('-')) {
      std::fprintf(stderr, "make-bench-data: unknown option: %s\n", argv[i]);
      PrintUsage(stderr);
      return 2;
    }
  }
  if (argc < 2) {
    PrintUsage(stderr);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::map<std::string, Workload> chosen;
  for (int i = 2; i < argc; ++i) {
    const auto found = Workloads.find(argv[i]);
    if (found == Workloads.end()) {
      std::fprintf(stderr, "make-bench-data: unknown workload: %s\n", argv[i]);
      PrintUsage(stderr);
      return 2;
    }
    chosen.insert(*found);
  }
  for (const auto& [name, make] : chosen.empty() ? Workloads : chosen) {
    // Each workload draws from its own seed, so that one can be made alone.
    bench::SeededSource source(SeedOf(name));
    std::filesystem::remove_all(folder / name);
    make(folder / name, source);
  }
  return 0;
}
