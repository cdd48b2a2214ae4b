/*
 * Builds containers whose last entry can be huge, and predicts the files a run without any fault
 * leaves. A scenario function makes the container's head and the expected outputs; PutContainer
 * writes the head and stretches the file; after the run, OutputsBeside takes the container away
 * and reads what remains, for comparison with ReferenceOutputs. The sizes agree only because
 * ContainerSize serves both the writing and the check.
 */
#include "support/FaultScenarios.h"

#include <gtest/gtest.h>

#include "support/ConsoleText.h"
#include "support/TempFolder.h"
#include "support/ThreadCounts.h"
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
  return {"tobrel",
          "Tobrel v 0.1",
          "f.bndl",
          WithU32At(bundle, bundle.size() - 4, lastSize),
          lastSize,
          "c",
          {{"a", FirstData}, {"b", SecondData}},
          ""};
}

FaultScenario ArchScenario(std::uint32_t lastSize) {
  // An empty folder name puts the files straight into the output folder.
  const std::string archive =
      MakeArch({.Folders = {{.Name = "",
                             .Files = {{.Name = "a", .Data = FirstData},
                                       {.Name = "b", .Data = SecondData},
                                       {.Name = "c", .StoredSize = static_cast<std::int32_t>(lastSize)}}}}});
  return {"velkor", "Velkor v 0.1", "f.arch01", archive, lastSize, "c", {{"a", FirstData}, {"b", SecondData}}, ""};
}

FaultScenario ChunkedArchScenario(std::uint32_t lastSize) {
  // Each pass takes up to 65536 zeros, and substr cuts the last chunk to what is left: a lastSize
  // of 150000 gives chunks of 65536, 65536 and 18928 bytes.
  const std::string zeros(64 * 1024, '\0');
  std::vector<ArchChunk> chunks;
  for (std::uint32_t done = 0; done < lastSize; done += static_cast<std::uint32_t>(zeros.size()))
    chunks.push_back(CompressedChunk(zeros.substr(0, lastSize - done)));
  const std::string archive =
      MakeArch(OneFolder("", {StoredFile("a", FirstData), StoredFile("b", SecondData), ChunkedFile("c", chunks)}));
  // The same files come out as from the stored archive, so only the head differs. DataInHead keeps
  // ContainerSize from adding LastSize a second time.
  FaultScenario scenario = ArchScenario(lastSize);
  scenario.Head = archive;
  scenario.DataInHead = true;
  return scenario;
}

FaultScenario SoundBankScenario(std::uint32_t lastSize) {
  // The bank is given 24 less than the wave header is: a lastSize of 1000 makes DataLength 976.
  // The subtraction is unsigned, so lastSize must be at least 24.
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

// The chunked archive is not among these; a test that wants it calls ChunkedArchScenario itself.
// The sound bank's lower limit on lastSize holds here too.
std::vector<FaultScenario> AllScenarios(std::uint32_t lastSize) {
  return {BundleScenario(lastSize), ArchScenario(lastSize), SoundBankScenario(lastSize)};
}

namespace {

std::uint64_t ContainerSize(const FaultScenario& scenario) {
  return scenario.Head.size() + (scenario.DataInHead ? 0 : scenario.LastSize);
}

} // namespace

std::string PrivateMountRefused() {
  TempFolder folder;
  // The "." becomes $0 in the shell's script, so the trial mounts over the temporary folder. The
  // mount goes with the namespace when the shell ends.
  const auto probe = RunCommand({"unshare", "-m", "sh", "-c", "mount -t tmpfs -o size=64k tmpfs \"$0\"", "."}, folder.Path());
  return probe.ExitCode == 0 ? "" : "cannot mount a file system in a private mount namespace: " + probe.StandardError;
}

void PutContainer(const FaultScenario& scenario, const std::filesystem::path& path) {
  WriteFileBytes(path, scenario.Head);
  // Growing the file adds zeros, which are the last entry's data; with DataInHead the size is
  // already right and nothing changes.
  std::filesystem::resize_file(path, ContainerSize(scenario));
}

Tree OutputsBeside(const FaultScenario& scenario, const std::filesystem::path& folder,
                   const std::filesystem::path& containerPath) {
  EXPECT_EQ(std::filesystem::file_size(containerPath), ContainerSize(scenario)) << scenario.Program;
  // Removed before the tree is read, since TreeContents would load the whole hole into memory.
  std::filesystem::remove(containerPath);
  return TreeContents(folder);
}

Tree ReferenceOutputs(const FaultScenario& scenario) {
  return With(scenario.FirstOutputs,
              {{scenario.LastOutput, scenario.LastHeader + std::string(static_cast<std::size_t>(scenario.LastSize), '\0')}});
}

void ExpectOutOfMemoryAfterASmallChunk(std::uint32_t largeSize, const std::string& module,
                                       const std::function<ProgramResult(const std::filesystem::path&)>& runVelkor) {
  const auto large = static_cast<std::int32_t>(largeSize);
  const ArchChunk unread{large, large, ""};
  // The unread chunk carries no bytes, so the file's stored size is given by hand: the run of the
  // small chunk, 8 bytes more, and largeSize.
  const std::string head =
      MakeArch(OneFolder("", {StoredFile("a", "before"),
                              ChunkedFile("c", {RawChunk("x"), unread}, ChunkRun({RawChunk("x")}).size() + 8 + largeSize)}));
  // The folder is made inside the lambda, so that no run finds the files of another.
  const auto run = RunWithOneThreadAndSeveral("a chunk too large for the memory", [&] {
    TempFolder folder;
    WriteFileBytes(folder / "f.arch01", head);
    std::filesystem::resize_file(folder / "f.arch01", head.size() + largeSize);
    FolderRun extraction{runVelkor(folder.Path()), {}};
    std::filesystem::remove(folder / "f.arch01");
    extraction.Files = TreeContents(folder.Path());
    return extraction;
  });
  EXPECT_EQ(run.Result.StandardOutput, Console("velkor", {"Extracting: f.arch01"}));
  EXPECT_TRUE(IsFailureReport(run.Result.StandardError, "EOutOfMemory", module, "Out of memory.")) << run.Result.StandardError;
  EXPECT_EQ(run.Result.ExitCode, 1);
  // The small chunk's "x" stays in out/c: the failure does not take back what was already written.
  EXPECT_EQ(run.Files, (Tree{{"out/", ""}, {"out/a", "before"}, {"out/c", "x"}}));
}

} // namespace testing_support
