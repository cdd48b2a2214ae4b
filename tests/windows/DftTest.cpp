#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>

#include "support/ConsoleText.h"
#include "support/DftListing.h"
#include "support/JsonLines.h"
#include "support/RunOnFiles.h"
#include "support/SameTreeAsTheTool.h"
#include "support/TempFolder.h"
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

// A packed size as a share of a size, as the totals line gives it. The
// chunked entry's packed size is its two chunks' data.
std::string PackedPercent(std::size_t packed, std::size_t size) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%.0f %%", 100.0 * static_cast<double>(packed) / static_cast<double>(size));
  return digits;
}

TEST(WindowsDft, ListsEachFormatInCrLfLines) {
  const auto result = RunOnFiles("dft", Files, {"list", "a.arch01", "b.bndl", "sub\\voices.dat"});
  const std::size_t chunked = ZlibStream(Digits).size() + Binary.size();
  const std::string archivePacked = std::to_string(20 + chunked);
  EXPECT_EQ(
      result.StandardOutput,
      Lines({"a.arch01:", ListingHeader, "stored               20           20  d/e/s.txt",
             "chunked            1020 " + std::string(12 - std::to_string(chunked).size(), ' ') + std::to_string(chunked) +
                 "  d/e/c",
             ListingTotal("1040", archivePacked, "2 entries, packed to " + PackedPercent(20 + chunked, 1040)), "",
             "b.bndl:", ListingHeader, "entry                20           20  x/y.bin", "entry                 2            2  z",
             ListingTotal("22", "22", "2 entries, packed to 100 %"), "", "sub\\voices.dat:", ListingHeader,
             "sound              8044         8000   1 ch   8000 Hz  8 bit     1.000 s  voices.dat0.wav",
             "sound                84           40   1 ch   8000 Hz  8 bit     0.005 s  voices.dat1.wav",
             ListingTotal("8128", "8040", "2 entries, packed to 99 %"), "",
             ListingTotal("9190", std::to_string(20 + chunked + 22 + 8040),
                          "6 entries in 3 containers, packed to " + PackedPercent(20 + chunked + 22 + 8040, 9190))}));
  EXPECT_EQ(result.StandardError, "");
  EXPECT_EQ(result.ExitCode, 0);
}

TEST(WindowsDft, JsonLinesEndInCrLf) {
  const auto result = RunOnFiles("dft", Files, {"list", "--json", "b.bndl", "sub\\voices.dat"});
  const auto objects = ParseJsonLines(result.StandardOutput);
  ASSERT_EQ(objects.size(), 6u) << result.StandardOutput; // each container's entries, then its record
  EXPECT_TRUE(result.StandardOutput.ends_with("}\r\n"));
  EXPECT_EQ(objects[0], (json{{"type", "entry"},
                              {"container", "b.bndl"},
                              {"index", 0},
                              {"kind", "entry"},
                              {"size", 20},
                              {"packed_size", 20},
                              {"span_size", 28},
                              {"offset", 36},
                              {"path", "x/y.bin"},
                              {"refused", false},
                              {"refusal", nullptr}}));
  EXPECT_EQ(objects[2]["type"], "container");
  EXPECT_EQ(objects[4]["path"], "voices.dat1.wav");
  EXPECT_EQ(objects[4]["container"], "sub\\voices.dat");
  EXPECT_EQ(objects[5]["file_size"], Bank.size());
  EXPECT_EQ(result.ExitCode, 0);
}

// The manifest's paths are the files extraction makes, with "\\" between
// folders: escaped as the checksum programs escape a backslash. The
// checksums are the published SHA-256 values of "abc" and of no bytes.
TEST(WindowsDft, ManifestLinesNameTheFilesAsExtractionWritesThem) {
  const Tree files{{"m.bndl", MakeBundle({.Entries = {{"x\\abc", "abc"}, {"empty", ""}}})}};
  const auto result = RunOnFiles("dft", files, {"test", "--manifest", "sha256", "m.bndl"});
  EXPECT_EQ(result.StandardOutput, Lines({"\\ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad  x\\\\abc",
                                          "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855  empty"}));
  EXPECT_EQ(result.StandardError, Lines({"m.bndl: 2 entries checked, 0 damaged, 0 refused, 0 warnings"}));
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
  EXPECT_EQ(result.StandardOutput,
            Lines({"a.arch01: 2 entries checked, 0 damaged, 0 refused, 0 warnings",
                   "bad.arch01: 2 entries checked, 1 damaged, 0 refused, 0 warnings",
                   "cut.bndl: 2 entries checked, 1 damaged, 0 refused, 0 warnings",
                   "sub\\voices.dat: 2 entries checked, 0 damaged, 0 refused, 0 warnings",
                   "total: 4 containers, 0 unreadable: 8 entries checked, 2 damaged, 0 refused, 0 warnings"}));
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

TEST(WindowsDft, ExtractKeepsTheContainerAndLeavesNoEmptyFiles) {
  // An entry under the bundle's own name, one under a hard link to it, an
  // archive whose entries after the first lie beyond its end, and two
  // containers that would share one folder: the containers stay as they
  // were, the refused and unreadable entries get no file, and the second
  // container of one folder name is not extracted.
  const std::string self = MakeBundle({.Entries = {{"a", "A"}, {"self.bndl", "over"}, {"hard", "over"}, {"z", "Z"}}});
  const std::string archive =
      MakeArch(OneFolder("d", {StoredFile("before", "BEFORE"), ChunkedFile("raw", {RawChunk("one")}), StoredFile("after", "a")}));
  const std::string cut = archive.substr(0, archive.find("BEFORE") + 6);
  const Tree files{{"self.bndl", self}, {"cut.arch01", cut}, {"cut.bndl", OneEntryBundle("b", "B")}};
  const TempFolder folder;
  MakeTree(folder.Path(), files);
  std::filesystem::create_hard_link(folder / "self.bndl", folder / "hard");
  const auto result = RunTool("dft", {"extract", "-v", "self.bndl"}, folder.Path());
  EXPECT_EQ(result.StandardOutput, "");
  EXPECT_EQ(result.StandardError, Lines({"dft: self.bndl: self.bndl: refused: would overwrite the container being read",
                                         "dft: self.bndl: hard: refused: would overwrite the container being read",
                                         ExtractSummary("self.bndl", 2, 0, 2, 0, 0)}));
  EXPECT_EQ(result.ExitCode, 1);
  const auto folders =
      RunTool("dft", {"extract", "-v", "--into-folder-per-container", "-o", "out", "cut.arch01", "cut.bndl"}, folder.Path());
  EXPECT_EQ(folders.StandardOutput, "");
  EXPECT_EQ(folders.StandardError,
            Lines({"dft: cut.arch01: d/raw: cut short by the end of the file in chunk 0",
                   "dft: cut.arch01: d/after: cut short by the end of the file", ExtractSummary("cut.arch01", 1, 0, 0, 2, 0),
                   "dft: cut.bndl: not extracted: its folder out\\cut\\ is taken by cut.arch01"}));
  EXPECT_EQ(folders.ExitCode, 2);
  EXPECT_EQ(TreeContents(folder.Path()),
            WithFoldersOf(With(files, {{"hard", self}, {"a", "A"}, {"z", "Z"}, {"out/cut/d/before", "BEFORE"}})));
}

// A pipe whose reader is gone ends the run quietly, as SIGPIPE ends a
// process elsewhere: exit code 141, nothing on standard error; any other
// failed write to standard output is still reported.
TEST(WindowsDft, AClosedPipeEndsTheRunQuietly) {
  const TempFolder folder;
  MakeTree(folder.Path(), Files);
  const auto closed = RunTool("dft", {"list", "a.arch01", "b.bndl"}, folder.Path(), OutputTo::ClosedPipe);
  EXPECT_EQ(closed.StandardError, "");
  EXPECT_EQ(closed.ExitCode, 141);
  const auto none = RunTool("dft", {"list", "a.arch01"}, folder.Path(), OutputTo::Closed);
  EXPECT_TRUE(none.StandardError.starts_with("dft: standard output: ")) << none.StandardError;
  EXPECT_EQ(none.ExitCode, 2);
}

// The Windows builds have no HTTP server: serve says so, listening nowhere.
TEST(WindowsDft, ServeSaysThisBuildServesNothing) {
  const TempFolder folder;
  MakeTree(folder.Path(), Files);
  const auto result = RunTool("dft", {"serve", "--port", "0", "a.arch01"}, folder.Path());
  EXPECT_EQ(result.StandardOutput, "");
  EXPECT_EQ(result.StandardError, Lines({"dft: serve: this build serves nothing"}));
  EXPECT_EQ(result.ExitCode, 2);
}

// -r walks a folder through FindFirstFile, names the containers with "\"
// and takes them in byte order; "-" reads standard input, here a file that
// cmd opens, through a copy that goes when dft ends.
TEST(WindowsDft, RecursiveFoldersAndStandardInput) {
  const TempFolder folder;
  MakeTree(folder.Path(), With(Files, {{"in/b.BNDL", Bundle}, {"in/deep/a.arch01", Archive}, {"in/notes.txt", "text"}}));
  const auto found = RunTool("dft", {"test", "--json", "-r", "in"}, folder.Path());
  std::vector<std::string> containers;
  for (const auto& object : ParseJsonLines(found.StandardOutput))
    if (object.value("type", "") == "summary") containers.push_back(object.at("container"));
  EXPECT_EQ(containers, (std::vector<std::string>{"in\\b.BNDL", "in\\deep\\a.arch01"}));
  EXPECT_EQ(found.StandardError, "");
  EXPECT_EQ(found.ExitCode, 0);
  const auto piped = RunCommandLine("cmd /c \"\"" + ToolPath("dft") + "\" cat - z x/y.bin < b.bndl\"", folder.Path());
  EXPECT_TRUE(piped.StandardOutput == "zz" + Binary);
  EXPECT_EQ(piped.StandardError, "");
  EXPECT_EQ(piped.ExitCode, 0);
}

// dft pack walks a folder through FindFirstFile and builds each format; the
// archive and the bundle extract back to the tree, the bank to the tools'
// WAV files. The container is put in place with MoveFileEx.
TEST(WindowsDft, PackBuildsEachFormatFromAFolder) {
  const Tree tree{{"d/e/s.txt", Binary}, {"top", Digits}, {"empty", ""}};
  const TempFolder folder;
  MakeTree(folder / "src", tree);
  MakeTree(folder / "wav", {{"v0.wav", WaveFile(Sounds[0])}, {"v1.wav", WaveFile(Sounds[1])}});
  WriteFileBytes(folder / "b.bndl", "an old bundle");
  for (const auto& [format, source, out] :
       {std::tuple{"arch01", "src", "a.arch01"}, {"bndl", "src", "b.bndl"}, {"bank", "wav", "v.dat"}}) {
    const auto packed = RunTool("dft", {"pack", "--format", format, "--chunk-size", "4096", source, out}, folder.Path());
    EXPECT_EQ(packed.StandardError, "") << format;
    EXPECT_EQ(packed.ExitCode, 0) << format;
    const auto extracted = RunTool("dft", {"extract", "-o", std::string("back-") + format, out}, folder.Path());
    EXPECT_EQ(extracted.ExitCode, 0) << format << ": " << extracted.StandardError;
  }
  EXPECT_EQ(TreeContents(folder / "back-arch01"), WithFoldersOf(tree));
  EXPECT_EQ(TreeContents(folder / "back-bndl"), WithFoldersOf(tree));
  EXPECT_EQ(TreeContents(folder / "back-bank"), (Tree{{"v.dat0.wav", WaveFile(Sounds[0])}, {"v.dat1.wav", WaveFile(Sounds[1])}}));
}

// Each container repacked like itself from what dft extract wrote: the same
// bytes, written over the template; then one file edited, which alone
// changes.
TEST(WindowsDft, PackLikeKeepsTheTemplateAndTakesAnEdit) {
  const Tree tree{{"d/e/s.txt", Binary}, {"top", Digits}, {"empty", ""}};
  const TempFolder folder;
  MakeTree(folder / "src", tree);
  MakeTree(folder / "wav", {{"v0.wav", WaveFile(Sounds[0])}, {"v1.wav", WaveFile(Sounds[1])}});
  for (const auto& [format, source, out, edited] : {std::tuple{"arch01", "src", "a.arch01", "top"},
                                                    {"bndl", "src", "b.bndl", "d/e/s.txt"},
                                                    {"bank", "wav", "v.dat", "v.dat1.wav"}}) {
    ASSERT_EQ(RunTool("dft", {"pack", "--format", format, "--chunk-size", "4096", source, out}, folder.Path()).ExitCode, 0);
    const std::string original = ReadFileBytes(folder / out);
    const std::string back = std::string("back-") + format;
    ASSERT_EQ(RunTool("dft", {"extract", "-o", back, out}, folder.Path()).ExitCode, 0) << format;
    const auto same = RunTool("dft", {"pack", "--like", out, back, out}, folder.Path());
    EXPECT_EQ(same.ExitCode, 0) << format << ": " << same.StandardError;
    EXPECT_TRUE(ReadFileBytes(folder / out) == original) << format;

    const std::string replacement = std::string(format) == "bank" ? WaveFile(Sounds[0]) : "edited";
    WriteFileBytes(folder / back / edited, replacement);
    const auto changed = RunTool("dft", {"pack", "--like", out, back, out}, folder.Path());
    EXPECT_EQ(changed.ExitCode, 0) << format << ": " << changed.StandardError;
    const auto cat = RunTool("dft", {"cat", out, edited}, folder.Path());
    EXPECT_TRUE(cat.StandardOutput == replacement) << format << ": " << cat.StandardError;
  }
}

} // namespace
