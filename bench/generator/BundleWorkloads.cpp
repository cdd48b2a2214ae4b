/*
 * Makes bundles of noise entries in several shapes: a few large entries among many small ones,
 * many small ones, deeply nested ones, and a batch of separate bundles. Each maker draws the sizes
 * and contents from the source, collects the entries in memory, and hands them over to be written
 * both as a bundle and as a tree of plain files. The sizes are also kept in a list of their own
 * for the summary line. Names and contents follow from the entry index and the draw order, so
 * changing either changes the output.
 */
#include <cstdio>

#include "TreeFiles.h"
#include "Workloads.h"
#include "writers/BundleWriter.h"

namespace bench {

namespace {

constexpr std::uint64_t KiB = 1024, MiB = 1024 * KiB, GiB = 1024 * MiB;

// A pattern may use fewer than three numbers, as snprintf ignores surplus arguments. Each
// placeholder must be a form of %u, and a result over 127 characters would be cut off.
std::string Numbered(const char* pattern, unsigned a, unsigned b = 0, unsigned c = 0) {
  char name[128];
  std::snprintf(name, sizeof name, pattern, a, b, c);
  return name;
}

// Writes the bundle, and each entry below tree.
void WriteBundleAndTree(const std::filesystem::path& bundlePath, const std::filesystem::path& tree,
                        const std::vector<testing_support::BundleEntry>& entries) {
  WriteWholeFile(bundlePath, testing_support::MakeBundle({.Entries = entries}));
  for (const auto& entry : entries)
    WriteTreeFile(tree, entry.Name, entry.Data);
}

void Report(const char* workload, const std::vector<std::uint64_t>& sizes) {
  std::uint64_t total = 0;
  for (const auto size : sizes)
    total += size;
  std::printf("%s: %zu entries, %.1f MiB, median %.1f KiB\n", workload, sizes.size(), static_cast<double>(total) / MiB,
              static_cast<double>(MedianOf(sizes)) / KiB);
}

} // namespace

void MakeLargeBundle(const std::filesystem::path& folder, SeededSource& source) {
  constexpr unsigned Count = 3000, Areas = 20, Zones = 5;
  // Most entries are small; the few large ones carry nearly all the bytes.
  std::vector<std::uint64_t> small, large;
  // Remembers which list each entry's size went to, so that the large sizes can be scaled alone
  // and the original mix of small and large restored afterwards.
  std::vector<bool> isSmall;
  for (unsigned i = 0; i < Count; ++i) {
    isSmall.push_back(source.Between(0, 99) < 72);
    if (isSmall.back())
      small.push_back(source.LogBetween(1 * KiB, 6 * KiB));
    else
      large.push_back(source.LogBetween(16 * KiB, 8 * MiB));
  }
  std::uint64_t smallTotal = 0;
  for (const auto size : small)
    smallTotal += size;
  // The small sizes keep their drawn values and the large ones fill the rest. The subtraction
  // cannot wrap: even 3000 entries of 6 KiB come to less than 18 MiB.
  ScaleToTotal(large, 1 * GiB - smallTotal, 8 * MiB);

  std::vector<testing_support::BundleEntry> entries;
  std::vector<std::uint64_t> sizes;
  std::size_t nextSmall = 0, nextLarge = 0;
  for (unsigned i = 0; i < Count; ++i) {
    // 30 entries share a zone and 5 zones an area: entry 1234 has place 41, hence area08\zone1.
    const unsigned place = i * Areas * Zones / Count;
    sizes.push_back(isSmall[i] ? small[nextSmall++] : large[nextLarge++]);
    entries.push_back(
        {Numbered("art\\area%02u\\zone%u\\item%04u.dat", place / Zones, place % Zones, i), source.NoiseBytes(sizes.back())});
  }
  WriteBundleAndTree(folder / "in.bndl", folder / "tree", entries);
  Report("bundle-large", sizes);
}

void MakeSmallBundle(const std::filesystem::path& folder, SeededSource& source) {
  constexpr unsigned Count = 20000, Folders = 200;
  std::vector<testing_support::BundleEntry> entries;
  std::vector<std::uint64_t> sizes;
  for (unsigned i = 0; i < Count; ++i) {
    sizes.push_back(source.Between(256, 8 * KiB));
    // 100 entries go to each folder, so entry 12345 is set123\item12345.dat.
    entries.push_back({Numbered("set%03u\\item%05u.dat", i * Folders / Count, i), source.NoiseBytes(sizes.back())});
  }
  WriteBundleAndTree(folder / "in.bndl", folder / "tree", entries);
  Report("bundle-small", sizes);
}

void MakeDeepBundle(const std::filesystem::path& folder, SeededSource& source) {
  constexpr unsigned Count = 100000, PerBlock = 100, PerZone = 10000;
  std::vector<testing_support::BundleEntry> entries;
  std::vector<std::uint64_t> sizes;
  for (unsigned i = 0; i < Count; ++i) {
    sizes.push_back(source.Between(128, 768));
    // Each entry gets a folder of its own: entry 54321 is zone05\block0543\entry054321\data.bin.
    entries.push_back(
        {Numbered("zone%02u\\block%04u\\entry%06u\\data.bin", i / PerZone, i / PerBlock, i), source.NoiseBytes(sizes.back())});
  }
  WriteBundleAndTree(folder / "in.bndl", folder / "tree", entries);
  Report("bundle-deep", sizes);
}

void MakeBundleBatch(const std::filesystem::path& folder, SeededSource& source) {
  constexpr unsigned Folders = 10, BundlesPerFolder = 20, EntriesPerBundle = 20;
  std::vector<std::uint64_t> sizes;
  for (unsigned pack = 0; pack < Folders; ++pack) {
    for (unsigned b = 0; b < BundlesPerFolder; ++b) {
      // Numbers the bundles across all folders, so that no two share a name: pack 3 with b 7 gives
      // 67.
      const unsigned bundle = pack * BundlesPerFolder + b;
      std::vector<testing_support::BundleEntry> entries;
      for (unsigned e = 0; e < EntriesPerBundle; ++e) {
        sizes.push_back(source.Between(256, 8 * KiB));
        entries.push_back({Numbered("b%03u\\e%02u.dat", bundle, e), source.NoiseBytes(sizes.back())});
      }
      // This is a path on disk rather than a stored name, hence the forward slash. Bundle 67
      // becomes src/pack03/b067.bndl, and its entries go below trees/pack03/b067.
      const std::string name = Numbered("pack%02u/b%03u", pack, bundle);
      WriteBundleAndTree(folder / "src" / (name + ".bndl"), folder / "trees" / name, entries);
    }
  }
  Report("bundle-batch", sizes);
}

} // namespace bench
