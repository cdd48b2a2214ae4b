#include <gtest/gtest.h>

#include "support/ConsoleText.h"
#include "support/JsonLines.h"
#include "support/RunOnFiles.h"
#include "support/SameTreeAsTheTool.h"
#include "writers/ArchWriter.h"
#include "writers/BundleWriter.h"
#include "writers/DamagedStreams.h"
#include "writers/SoundBankWriter.h"

// dft on Windows, the main paths of each format: listings and messages in
// CR LF lines, JSON Lines read back, a damaged entry named, entry bytes on
// standard output unchanged, line feeds and all, and extraction into the
// tools' trees with backslashes. Each start under Wine costs seconds, so each
// run covers all three formats.

namespace {

using namespace testing_support;
using nlohmann::json;

// Bytes that a text-mode output would change.
const std::string Binary = std::string("line\nother\r\nend\x1A\0tail", 20);
const std::string Digits = RepeatedDigits();

// A run of a compressed chunk and a raw one.
const std::vector<ArchChunk> Chunks = {CompressedChunk(Digits), RawChunk(Binary)};
const std::string Archive = MakeArch(OneFolder("d\\e", {StoredFile("s.txt", Binary), ChunkedFile("c", Chunks)}));
const std::string Bundle = MakeBundle({.Entries = {{"x\\y.bin", Binary}, {"z", "zz"}}});
const std::vector<SoundEntry> Sounds = {{std::string(8000, '\n')}, {Binary + std::string(20, 's')}};
const std::string Bank = MakeSoundBank({.Entries = Sounds});

// The bank lies in a folder, given with "\": its sounds are named without it.
const Tree Files{{"a.arch01", Archive}, {"b.bndl", Bundle}, {"sub/voices.dat", Bank}};

TEST(WindowsDft, ListsEachFormatInCrLfLines) {
  const auto result = RunOnFiles("dft", Files, {"list", "a.arch01", "b.bndl", "sub\\voices.dat"});
  EXPECT_EQ(
      result.StandardOutput,
      Lines({"a.arch01:", "stored               20           20  d/e/s.txt",
             "chunked            1020           " + std::to_string(ChunkRun(Chunks).size()) + "  d/e/c", "",
             "b.bndl:", "entry                20           28  x/y.bin", "entry                 2           10  z", "",
             "sub\\voices.dat:", "sound              8044         8040   1 ch   8000 Hz  8 bit     1.000 s  voices.dat0.wav",
             "sound                84           80   1 ch   8000 Hz  8 bit     0.005 s  voices.dat1.wav"}));
  EXPECT_EQ(result.StandardError, "");
  EXPECT_EQ(result.ExitCode, 0);
}

TEST(WindowsDft, JsonLinesEndInCrLf) {
  const auto result = RunOnFiles("dft", Files, {"list", "--json", "b.bndl", "sub\\voices.dat"});
  const auto objects = ParseJsonLines(result.StandardOutput);
  ASSERT_EQ(objects.size(), 4u) << result.StandardOutput;
  EXPECT_TRUE(result.StandardOutput.ends_with("}\r\n"));
  EXPECT_EQ(objects[0], (json{{"container", "b.bndl"},
                              {"index", 0},
                              {"kind", "entry"},
                              {"size", 20},
                              {"packed_size", 28},
                              {"offset", 36},
                              {"path", "x/y.bin"}}));
  EXPECT_EQ(objects[3]["path"], "voices.dat1.wav");
  EXPECT_EQ(objects[3]["container"], "sub\\voices.dat");
  EXPECT_EQ(result.ExitCode, 0);
}

TEST(WindowsDft, TestNamesTheDamagedEntry) {
  const DamagedStream damaged = DamagedStreams(NoisyBytes(3000), Digits).front();
  const std::string bad =
      MakeArch(OneFolder("d", {StoredFile("ok", "1"), ChunkedFile("bad", {DeclaredChunk(damaged.Stream, 4000)})}));
  Tree files = Files;
  files["bad.arch01"] = bad;
  files["cut.bndl"] = Bundle.substr(0, Bundle.size() - 1);
  const auto result = RunOnFiles("dft", files, {"test", "a.arch01", "bad.arch01", "cut.bndl", "sub\\voices.dat"});
  EXPECT_EQ(result.StandardOutput, Lines({"a.arch01: 2 entries checked, 0 damaged, 0 refused, 0 warnings",
                                          "bad.arch01: 2 entries checked, 1 damaged, 0 refused, 0 warnings",
                                          "cut.bndl: 2 entries checked, 1 damaged, 0 refused, 0 warnings",
                                          "sub\\voices.dat: 2 entries checked, 0 damaged, 0 refused, 0 warnings"}));
  EXPECT_EQ(result.StandardError,
            Lines({"dft: bad.arch01: d/bad: damaged compressed chunk 0 at offset " +
                       std::to_string(bad.find(damaged.Stream) - 8) + ": 3000 bytes came out, 4000 declared",
                   "dft: cut.bndl: z: cut short by the end of the file; entries not reached after it: 0"}));
  EXPECT_EQ(result.ExitCode, 1);
}

TEST(WindowsDft, CatPrintsEntriesByteForByte) {
  const std::pair<std::vector<std::string>, std::string> printed[] = {
      {{"a.arch01", "d/e/c", "d/e/s.txt"}, Digits + Binary + Binary},
      {{"b.bndl", "z", "x/y.bin"}, "zz" + Binary},
      {{"sub\\voices.dat", "voices.dat1.wav", "voices.dat0.wav"}, WaveFile(Sounds[1]) + WaveFile(Sounds[0])},
  };
  for (const auto& [names, bytes] : printed) {
    std::vector<std::string> arguments{"cat"};
    arguments.insert(arguments.end(), names.begin(), names.end());
    const auto result = RunOnFiles("dft", Files, arguments);
    EXPECT_TRUE(result.StandardOutput == bytes) << names[0];
    EXPECT_EQ(result.StandardError, "") << names[0];
    EXPECT_EQ(result.ExitCode, 0) << names[0];
  }
}

TEST(WindowsDft, ExtractWritesTheToolsTreeOfEachFormat) {
  for (const auto& run : ContainersOfEveryKind())
    ExpectDftExtractGivesTheToolsTree(run);
}

TEST(WindowsDft, ExtractChoosesKeepsAndGoesOnInCrLfMessages) {
  Tree files = Files;
  files["cut.bndl"] = Bundle.substr(0, Bundle.size() - 1);
  files["out/b/x/y.bin"] = "kept";
  const auto [result, after] =
      RunInTree("dft", files,
                {"extract", "-v", "--skip-existing", "--into-folder-per-container", "--include", "**/*.bin", "--include", "d/**",
                 "--include", "nothing", "--exclude", "*/e/c", "-o", "out", "a.arch01", "b.bndl", "cut.bndl", "sub\\voices.dat"});
  EXPECT_EQ(result.StandardOutput, "");
  EXPECT_EQ(result.StandardError, Lines({"a.arch01: 1 extracted, 0 skipped, 0 refused, 0 damaged, 0 failed",
                                         "b.bndl: 0 extracted, 1 skipped, 0 refused, 0 damaged, 0 failed",
                                         "dft: cut.bndl: z: cut short by the end of the file; entries not reached after it: 0",
                                         "cut.bndl: 1 extracted, 0 skipped, 0 refused, 1 damaged, 0 failed",
                                         "sub\\voices.dat: 0 extracted, 0 skipped, 0 refused, 0 damaged, 0 failed",
                                         "dft: --include nothing: matched no entry"}));
  EXPECT_EQ(result.ExitCode, 1);
  EXPECT_EQ(after,
            WithFoldersOf(With(files, {{"out/a/d/e/s.txt", Binary}, {"out/b/x/y.bin", "kept"}, {"out/cut/x/y.bin", Binary}})));
}

} // namespace
