// Writes the seed corpora of the fuzz targets, one folder per target, from
// the same writers the tests use.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "writers/BundleWriter.h"
#include "writers/SoundBankWriter.h"

namespace {

void WriteSeeds(const std::filesystem::path& folder, const std::vector<std::string>& seeds) {
  std::filesystem::create_directories(folder);
  for (std::size_t i = 0; i < seeds.size(); ++i) {
    std::ofstream(folder / ("seed" + std::to_string(i)), std::ios::binary)
        .write(seeds[i].data(), static_cast<std::streamsize>(seeds[i].size()));
  }
}

std::vector<std::string> BundleSeeds() {
  using testing_support::MakeBundle;
  return {
      MakeBundle({.Entries = {{"a", "abc"}, {"dir\\b.txt", ""}}, .SkipCount = 1}),
      MakeBundle({.Entries = {{"one\\two\\three", std::string(300, 'x')}, {"one\\two\\three", "y"}}}),
      MakeBundle({.Entries = {{"..\\up", "1"}}}),
      MakeBundle({.Entries = {{"x", "1"}}, .EntryCount = 0}),
  };
}

std::vector<std::string> SoundBankSeeds() {
  using testing_support::MakeSoundBank;
  return {
      MakeSoundBank({.Entries = {{.Data = std::string(24, 'a')}, {.Data = std::string(101, 'b')}}}),
      MakeSoundBank({.Entries = {{.Data = std::string(30, 'c')}}, .EntriesAt = 300}),
      MakeSoundBank({.Entries = {{.Data = std::string(24, 'd')}}, .EntriesAt = 0}),
      MakeSoundBank({.Entries = {}, .EntryCount = 0}),
  };
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-fuzz-seeds FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  WriteSeeds(folder / "fuzz_extract_bundle_file", BundleSeeds());
  WriteSeeds(folder / "fuzz_extract_sound_bank", SoundBankSeeds());
  return 0;
}
