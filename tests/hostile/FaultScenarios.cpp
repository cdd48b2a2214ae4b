#include "FaultScenarios.h"

#include <gtest/gtest.h>

#include "support/ConsoleText.h"
#include "support/RunProgram.h"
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

FaultScenario BundleScenario(std::uint32_t lastSize) {
  const std::string bundle = MakeBundle({.Entries = {{"a", FirstData}, {"b", SecondData}, {"c", ""}}});
  // The last entry's DataSize is the bundle's last field.
  return {"tobrel", "Tobrel v 0.1", "f.bndl", WithU32At(bundle, bundle.size() - 4, lastSize), lastSize, "c"};
}

FaultScenario ArchScenario(std::uint32_t lastSize) {
  // An empty folder name puts the files straight into the output folder.
  const std::string archive =
      MakeArch({.Folders = {{.Name = "",
                             .Files = {{.Name = "a", .Data = FirstData},
                                       {.Name = "b", .Data = SecondData},
                                       {.Name = "c", .StoredSize = static_cast<std::int32_t>(lastSize)}}}}});
  return {"velkor", "Velkor v 0.1", "f.arch01", archive, lastSize, "c"};
}

FaultScenario SoundBankScenario(std::uint32_t lastSize) {
  const std::string bank = MakeSoundBank({.Entries = {{FirstData}, {SecondData}, {.DataLength = lastSize - 24}}});
  return {"miskan", "Miskan v 0.1", "bank.dat", bank, lastSize, "bank.dat2.wav"};
}

std::vector<FaultScenario> AllScenarios(std::uint32_t lastSize) {
  return {BundleScenario(lastSize), ArchScenario(lastSize), SoundBankScenario(lastSize)};
}

void PutContainer(const FaultScenario& scenario, const std::filesystem::path& path) {
  WriteFileBytes(path, scenario.Head);
  std::filesystem::resize_file(path, scenario.Head.size() + scenario.LastSize);
}

Tree OutputsBeside(const FaultScenario& scenario, const std::filesystem::path& folder,
                   const std::filesystem::path& containerPath) {
  EXPECT_EQ(std::filesystem::file_size(containerPath), scenario.Head.size() + scenario.LastSize) << scenario.Program;
  std::filesystem::remove(containerPath);
  return TreeContents(folder);
}

Tree ReferenceOutputs(const FaultScenario& scenario) {
  TempFolder folder;
  PutContainer(scenario, folder / scenario.Container);
  const auto result = RunTool(scenario.Program, {scenario.Container}, folder.Path());
  EXPECT_EQ(result.StandardOutput, Banner(scenario.Title) + "Extracting: " + scenario.Container + "\nExtracting finished...\n")
      << scenario.Program << " without a fault";
  return OutputsBeside(scenario, folder.Path(), folder / scenario.Container);
}

} // namespace testing_support
