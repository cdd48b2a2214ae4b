#include <gtest/gtest.h>
#include <zlib.h>

#include "support/ConsoleText.h"
#include "support/ContainersOfEveryKind.h"
#include "support/FileTree.h"
#include "support/RunOnFiles.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"
#include "writers/ArchWriter.h"
#include "writers/BundleWriter.h"
#include "writers/DamagedStreams.h"
#include "writers/SoundBankWriter.h"

// dft cat prints exactly the bytes the tools write: each case runs the tool
// on the container, then dft cat on every file the tool wrote, and compares
// byte for byte.

namespace {

using namespace testing_support;

const std::string Digits = RepeatedDigits();
const std::string Noise = NoisyBytes(3000);

struct Extraction {
  std::string Tool;
  std::string Container; // its file name
  std::string Bytes;
  std::vector<std::string> Arguments; // the tool's
  std::string Written;                // the folder below which the tool writes, "" for beside the container
};

// Runs the tool in a fresh folder, then dft cat on each file it wrote: by
// itself, and all of them in one run in the order listed.
void ExpectCatPrintsWhatTheToolWrote(const Extraction& extraction, int toolExitCode, const std::string& catError,
                                     int catExitCode) {
  const TempFolder folder;
  WriteFileBytes(folder / extraction.Container, extraction.Bytes);
  const auto tool = RunTool(extraction.Tool, extraction.Arguments, folder.Path());
  ASSERT_EQ(tool.ExitCode, toolExitCode) << extraction.Container << tool.StandardError;
  std::vector<std::string> names;
  std::string all;
  for (const auto& [path, bytes] : TreeContents(folder / extraction.Written)) {
    if (path.ends_with('/') || path == extraction.Container) continue;
    const auto printed = RunTool("dft", {"cat", extraction.Container, path}, folder.Path());
    EXPECT_TRUE(printed.StandardOutput == bytes) << extraction.Container << ": " << path;
    EXPECT_EQ(printed.StandardError, catError) << path;
    EXPECT_EQ(printed.ExitCode, catExitCode) << path;
    names.push_back(path);
    all += bytes;
  }
  ASSERT_FALSE(names.empty()) << extraction.Container;
  names.insert(names.begin(), {"cat", extraction.Container});
  EXPECT_TRUE(RunTool("dft", names, folder.Path()).StandardOutput == all) << extraction.Container << ": all at once";
}

TEST(DftCat, PrintsWhatEachToolWrites) {
  for (const auto& [tool, container, bytes] : ContainersOfEveryKind()) {
    // miskan writes beside the bank.
    if (tool == "miskan") {
      ExpectCatPrintsWhatTheToolWrote({tool, container, bytes, {container}, ""}, 0, "", 0);
    } else {
      ExpectCatPrintsWhatTheToolWrote({tool, container, bytes, {container, "out"}, "out"}, 0, "", 0);
    }
  }
}

// What velkor writes of an entry it cannot write whole, dft cat prints,
// and says why.
TEST(DftCat, PrintsWhatExtractionWritesOfADamagedEntry) {
  for (const auto& [what, stream, yield] : DamagedStreams(Noise, Digits)) {
    const std::string archive =
        MakeArch(OneFolder("d", {ChunkedFile("c", {RawChunk("ok"), DeclaredChunk(stream, 4000), RawChunk("+raw")})}));
    const std::string offset = std::to_string(archive.find("okpp") + 4);
    ExpectCatPrintsWhatTheToolWrote({"velkor", "a.arch01", archive, {"a.arch01", "out"}, "out"}, 0,
                                    Lines({"dft: a.arch01: d/c: damaged compressed chunk 1 at offset " + offset + ": " +
                                           std::to_string(yield.size()) + " bytes came out, 4000 declared"}),
                                    1);
  }
  const std::string cut = MakeArch(OneFolder("d", {ChunkedFile("c", {RawChunk("written"), RawChunk("cut here")})}));
  ExpectCatPrintsWhatTheToolWrote({"velkor", "a.arch01", cut.substr(0, cut.find("cut here") + 3), {"a.arch01", "out"}, "out"}, 1,
                                  Lines({"dft: a.arch01: d/c: cut short by the end of the file in chunk 1"}), 1);
}

TEST(DftCat, EntriesThatExtractionDoesNotWriteAreNamedAndNotPrinted) {
  const std::string bundle = MakeBundle({.Entries = {{"a", "1"}, {"..\\up", "2"}, {"cut", "cut here"}}});
  const Tree files{
      {"a.arch01", MakeArch(OneFolder("d", {StoredFile("s", "1"),
                                            {.Name = "p", .PackMethod = 8, .Data = "x"},
                                            {.Name = "long", .Data = "2", .StoredSize = 1 << 20}}))},
      {"b.bndl", bundle.substr(0, bundle.find("cut here") + 3)},
  };
  const std::pair<std::vector<std::string>, std::vector<std::string>> cases[] = {
      {{"a.arch01", "d/none", "D/S", "s"},
       {"dft: a.arch01: d/none: no such entry", "dft: a.arch01: D/S: no such entry", "dft: a.arch01: s: no such entry"}},
      {{"a.arch01", "d/p"}, {"dft: a.arch01: d/p: not extracted: packing method 8"}},
      {{"a.arch01", "d/long"}, {"dft: a.arch01: d/long: cut short by the end of the file"}},
      {{"b.bndl", "cut"}, {"dft: b.bndl: cut: cut short by the end of the file; entries not reached after it: 0"}},
  };
  for (const auto& [arguments, errors] : cases) {
    std::vector<std::string> command{"cat"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const auto result = RunOnFiles("dft", files, command);
    EXPECT_EQ(result.StandardOutput, "") << arguments[1];
    EXPECT_EQ(result.StandardError, Lines(errors)) << arguments[1];
    EXPECT_EQ(result.ExitCode, 1) << arguments[1];
  }
  // The entries named around a missing one are printed all the same.
  const auto result = RunOnFiles("dft", files, {"cat", "a.arch01", "d/s", "d/none", "d/s"});
  EXPECT_EQ(result.StandardOutput, "11");
  EXPECT_EQ(result.StandardError, Lines({"dft: a.arch01: d/none: no such entry"}));
  EXPECT_EQ(result.ExitCode, 1);
}

} // namespace
