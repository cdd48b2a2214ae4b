#pragma once

#include <filesystem>

#include "SeededSource.h"

// The benchmark's workloads. Each writes its containers into a folder of its
// own below the data folder, and beside them, in tree/ (trees/ for the batch),
// the files that extracting them gives: what the peers' containers are made of.
namespace bench {

// One 1 GiB bundle of 3,000 entries of 1 KiB to 8 MiB, median about 3.5 KiB,
// in 100 folders nested three deep.
void MakeLargeBundle(const std::filesystem::path& folder, SeededSource& source);

// One bundle of 20,000 entries of 256 B to 8 KiB in 200 folders.
void MakeSmallBundle(const std::filesystem::path& folder, SeededSource& source);

// One bundle of 100,000 entries of 128 to 768 bytes, each in a folder of its
// own three levels deep: 10 folders, 100 in each, 100 in each of those.
void MakeDeepBundle(const std::filesystem::path& folder, SeededSource& source);

// 200 bundles of 20 entries each in 10 folders, for a batch run; each
// bundle's entries lie in a folder named after it.
void MakeBundleBatch(const std::filesystem::path& folder, SeededSource& source);

// One .arch01 archive of 1,000 files, 512 MiB of content that packs about
// 3:1 in 64 KiB zlib chunks, with a few stored entries, in 40 folders.
void MakeArchive(const std::filesystem::path& folder, SeededSource& source);

// Three .arch01 archives of the same files of this machine's /usr
// (executables, shared libraries, documents, headers; 320 MiB of content, a
// seeded choice), in zlib chunks of 64 KiB, 256 KiB and 1 MiB. Unlike every
// other workload its bytes depend on the machine: they are the same on
// every run of one machine whose /usr has not changed.
void MakeRealFilesArchives(const std::filesystem::path& folder, SeededSource& source);

// One .arch01 archive of this machine's files of 256 KiB to 16 MiB (shared
// libraries, executables, documents; 320 MiB of content) in zlib chunks of
// 128 KiB, level 6.
void MakeLargeRealFilesArchive(const std::filesystem::path& folder, SeededSource& source);

// One .arch01 archive of this machine's documents and headers of at most
// 64 KiB (64 MiB of content, each file one chunk) in zlib chunks of 512 KiB,
// level 9.
void MakeSmallRealFilesArchive(const std::filesystem::path& folder, SeededSource& source);

// One .arch01 archive of 2 GiB, as large as its 32-bit offsets allow, of
// stored files of 1 MiB to 600 MiB (one of 600 MiB) that do not compress, in
// four folders.
void MakeStoredArchive(const std::filesystem::path& folder, SeededSource& source);

// One 1 GiB sound bank of 2,000 sounds. Its peer copies the tool's own output,
// so no tree is written.
void MakeSoundBank(const std::filesystem::path& folder, SeededSource& source);

} // namespace bench
