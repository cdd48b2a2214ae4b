/*
 * Fills a sound bank with noise samples in one shared format, holding it all in memory until it is
 * written.
 */
#include <cstdio>

#include "TreeFiles.h"
#include "Workloads.h"
#include "writers/SoundBankWriter.h"

namespace bench {

void MakeSoundBank(const std::filesystem::path& folder, SeededSource& source) {
  constexpr std::uint64_t KiB = 1024, GiB = 1024 * 1024 * KiB;
  constexpr unsigned Count = 2000;
  std::vector<std::uint64_t> sizes;
  for (unsigned i = 0; i < Count; ++i)
    sizes.push_back(source.Between(256 * KiB, 768 * KiB));
  // The draws average 512 KiB, about 1000 MiB in all, so scaling raises them slightly; the cap
  // keeps the upper bound.
  ScaleToTotal(sizes, 1 * GiB, 768 * KiB);

  // BlockAlign is 2 channels * 2 bytes = 4, and ByteRate is 44100 * 4 = 176400.
  const testing_support::SoundFormat stereo16{
      .Channels = 2, .SampleRate = 44100, .ByteRate = 176400, .BlockAlign = 4, .BitsPerSample = 16};
  testing_support::SoundBankContents bank;
  for (const auto size : sizes)
    bank.Entries.push_back({.Data = source.NoiseBytes(size), .Format = stereo16});
  WriteWholeFile(folder / "bank.snd", testing_support::MakeSoundBank(bank));
  std::printf("sound: %u sounds, median %.1f KiB\n", Count, static_cast<double>(MedianOf(sizes)) / KiB);
}

} // namespace bench
