/*
 * Builds containers whose first two entries are small and whose last one has a size the caller
 * picks, for tests that make a run fail at that entry. A scenario holds just the bytes before the
 * last entry's data; PutContainer writes them and lengthens the file by LastSize zeros. After the
 * run, OutputsBeside collects what was written, to be compared with ReferenceOutputs or
 * FirstOutputs.
 */
#include "FaultScenarios.h"

#include <gtest/gtest.h>

#include "support/TempFolder.h"
#include "writers/ArchWriter.h"
#include "writers/BundleWriter.h"
#include "writers/ByteWriter.h"
#include "writers/SoundBankWriter.h"

namespace testing_support {

namespace {

// The data of the first two entries: long enough for a sound, and different.
const std::string FirstData = "first entry, written before the fault";
const std::string SecondData = "second entry, written before the fault as well";

} // namespace

// Entry "c" is built empty and its size patched afterwards, so the head ends exactly where the
// zeros of its data begin.
FaultScenario BundleScenario(std::uint32_t lastSize) {
  const std::string bundle = MakeBundle({.Entries = {{"a", FirstData}, {"b", SecondData}, {"c", ""}}});
  // The last entry's DataSize is the bundle's last field.
  return {"tobrel",
          "Tobrel v 0.1",
          "f.bndl",
          WithU32At(bundle, bundle.size() - 4, lastSize),
          lastSize,
          "c",
          {{"a", FirstData}, {"b", SecondData}},
          ""};
}

// The stored size is signed, so lastSize must not exceed 2147483647 or it turns negative.
FaultScenario ArchScenario(std::uint32_t lastSize) {
  // An empty folder name puts the files straight into the output folder.
  const std::string archive =
      MakeArch({.Folders = {{.Name = "",
                             .Files = {{.Name = "a", .Data = FirstData},
                                       {.Name = "b", .Data = SecondData},
                                       {.Name = "c", .StoredSize = static_cast<std::int32_t>(lastSize)}}}}});
  return {"velkor", "Velkor v 0.1", "f.arch01", archive, lastSize, "c", {{"a", FirstData}, {"b", SecondData}}, ""};
}

FaultScenario SoundBankScenario(std::uint32_t lastSize) {
  // The declared length is 24 less than the bytes that follow the head: 64 gives 40. A lastSize
  // below 24 would wrap around to a huge length.
  const std::string bank = MakeSoundBank({.Entries = {{FirstData}, {SecondData}, {.DataLength = lastSize - 24}}});
  return {"miskan",
          "Miskan v 0.1",
          "bank.dat",
          bank,
          lastSize,
          "bank.dat2.wav",
          {{"bank.dat0.wav", WaveFile({FirstData})}, {"bank.dat1.wav", WaveFile({SecondData})}},
          WaveHeader({}, lastSize)};
}

std::vector<FaultScenario> AllScenarios(std::uint32_t lastSize) {
  return {BundleScenario(lastSize), ArchScenario(lastSize), SoundBankScenario(lastSize)};
}

void PutContainer(const FaultScenario& scenario, const std::filesystem::path& path) {
  WriteFileBytes(path, scenario.Head);
  // Growing a file this way fills it with zeros, typically as a hole, so a 300 MB entry need not
  // take that much disk or memory.
  std::filesystem::resize_file(path, scenario.Head.size() + scenario.LastSize);
}

Tree OutputsBeside(const FaultScenario& scenario, const std::filesystem::path& folder,
                   const std::filesystem::path& containerPath) {
  // The size is checked before the container is removed, so a run that cut or lengthened it is
  // noticed. Call this once, after the run: the container is gone afterwards.
  EXPECT_EQ(std::filesystem::file_size(containerPath), scenario.Head.size() + scenario.LastSize) << scenario.Program;
  std::filesystem::remove(containerPath);
  return TreeContents(folder);
}

Tree ReferenceOutputs(const FaultScenario& scenario) {
  // This holds the whole last output in memory, so it suits small sizes; a very large output is
  // better compared in pieces.
  return With(scenario.FirstOutputs, {{scenario.LastOutput, scenario.LastHeader + std::string(scenario.LastSize, '\0')}});
}

} // namespace testing_support
