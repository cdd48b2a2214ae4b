#include <filesystem>
#include <gtest/gtest.h>

#include "WindowsRuns.h"
#include "support/ConsoleText.h"
#include "support/FaultScenarios.h"
#include "support/FileTree.h"
#include "support/RunOnFiles.h"
#include "support/TempFolder.h"
#include "writers/ArchWriter.h"
#include "writers/ByteWriter.h"
#include "writers/SoundBankWriter.h"

// What a 32-bit process could get wrong and a 64-bit one could not: sizes
// whose sums leave 32 bits, positions at or beyond 2 GiB, and memory. Both
// Windows builds run these and must print and write the same; only an entry
// larger than a 32-bit process can hold ends differently, in "Out of memory."
// (The failure reports of sizes and positions at the bounds are in
// FailureReportTest.)

namespace {

using namespace testing_support;
using namespace windows_testing;

constexpr bool ThirtyTwoBitProcess = sizeof(void*) == 4;

TEST(WindowsThirtyTwoBits, SoundsTooLongForAWaveHeaderAreRefused) {
  // The wave file's sizes are 32-bit: DataLength + 60 must fit, and here does
  // not. The sounds before it are written; the run goes on no further.
  const std::vector<SoundEntry> good = {{std::string(30, 'a')}, {std::string(50, 'b')}};
  for (const std::uint32_t dataLength : {0xFFFFFFC4u, 0xFFFFFFFFu}) {
    std::vector<SoundEntry> entries = good;
    entries.push_back({.Data = std::string(64, 'c'), .DataLength = dataLength});
    entries.push_back({std::string(30, 'd')});
    const std::string bank = MakeSoundBank({.Entries = entries});
    TempFolder folder;
    WriteFileBytes(folder / "f.dat", bank);
    const auto result = RunTyped("miskan", "f.dat", folder.Path());
    EXPECT_EQ(result.StandardOutput, Console("miskan", {"Extracting: f.dat", "Extracting failed!"})) << dataLength;
    EXPECT_EQ(result.StandardError, "") << dataLength;
    EXPECT_EQ(result.ExitCode, 0) << dataLength;
    EXPECT_EQ(TreeContents(folder.Path()),
              (Tree{{"f.dat", bank}, {"f.dat0.wav", WaveFile(good[0])}, {"f.dat1.wav", WaveFile(good[1])}}))
        << dataLength;
  }
}

TEST(WindowsThirtyTwoBits, DftRefusesTablesAndPositionsBeyond2GiB) {
  const std::string bank = MakeSoundBank({.Entries = {{std::string(30, 'a')}}});
  const std::string far = MakeArch(
      OneFolder("d", {StoredFile("before", "b"), {.Name = "far", .PackMethod = 7, .DataOffset = -2}, StoredFile("after", "a")}));
  const struct {
    const char* What;
    Tree Files;
    std::vector<std::string> Arguments, Output, Errors;
    int ExitCode;
  } cases[] = {
      {"a file table of 2^31 bytes",
       {{"long.arch01", MakeArch({.FileCount = 0x04000000})}},
       {"list", "long.arch01"},
       {},
       {"dft: long.arch01: not an .arch01 archive: a table is longer than 2 GiB"},
       2},
      {"a bank whose first sound lies at 2^31",
       {{"far.dat", WithU32At(bank, 16, 0x80000000u)}},
       {"test", "--format", "bank", "far.dat"},
       {"far.dat: unreadable: not a sound bank: its first sound lies at or beyond 2 GiB"},
       {"dft: far.dat: not a sound bank: its first sound lies at or beyond 2 GiB"},
       2},
      {"a file's data at 2^32 - 2",
       {{"f.arch01", far}},
       {"test", "f.arch01"},
       {"f.arch01: 3 entries checked, 1 damaged, 0 refused, 0 warnings"},
       {"dft: f.arch01: d/far: its data position 4294967294 is at or beyond 2 GiB"},
       1},
  };
  for (const auto& c : cases) {
    const auto result = RunOnFiles("dft", c.Files, c.Arguments);
    EXPECT_EQ(result.StandardOutput, Lines(c.Output)) << c.What;
    EXPECT_EQ(result.StandardError, Lines(c.Errors)) << c.What;
    EXPECT_EQ(result.ExitCode, c.ExitCode) << c.What;
  }
}

// Entries of nearly 2 GiB, held as holes in their containers: more than the
// 2 GiB address space of a 32-bit process leaves free in one piece.
constexpr std::uint32_t BeyondThirtyTwoBitMemory = 0x7FFF0000;

TEST(WindowsThirtyTwoBits, AnEntryLargerThanTheProcessCanHoldIsOutOfMemory) {
  if (!ThirtyTwoBitProcess) GTEST_SKIP() << "a 64-bit process gets the memory, and would write files of 2 GiB";
  // Each tool: the two entries before it written, the large one not begun.
  for (const auto& scenario : AllScenarios(BeyondThirtyTwoBitMemory)) {
    TempFolder folder;
    PutContainer(scenario, folder / scenario.Container);
    const auto result = RunTyped(scenario.Program, scenario.Container, folder.Path());
    EXPECT_EQ(result.StandardOutput, Console(scenario.Program, {"Extracting: " + scenario.Container})) << scenario.Program;
    EXPECT_TRUE(IsFailureReport(result.StandardError, "EOutOfMemory", Module(scenario.Program), "Out of memory."))
        << scenario.Program << ": " << result.StandardError;
    EXPECT_EQ(result.ExitCode, 1) << scenario.Program;
    EXPECT_EQ(OutputsBeside(scenario, folder.Path(), folder / scenario.Container), scenario.FirstOutputs) << scenario.Program;
  }
  // velkor's raw chunk of that size after a small one, read ahead or in its
  // turn.
  ExpectOutOfMemoryAfterASmallChunk(BeyondThirtyTwoBitMemory, "velkor.exe", [](const std::filesystem::path& folder) {
    return RunTyped("velkor", "f.arch01 out", folder);
  });
}

} // namespace
