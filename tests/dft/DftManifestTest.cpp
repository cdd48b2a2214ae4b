#include <gtest/gtest.h>

#include "support/ConsoleText.h"
#include "support/RunOnFiles.h"
#include "writers/ArchWriter.h"
#include "writers/BundleWriter.h"
#include "writers/DamagedStreams.h"
#include "writers/SoundBankWriter.h"

// dft test --manifest: a checksum line per file that extraction writes, which
// the checksum programs read back with -c once the container is extracted.

namespace {

using namespace testing_support;

const std::string Digits = RepeatedDigits();

// What a run of the manifest, extraction and the checksum program gives.
struct ManifestRun {
  ProgramResult Test;    // dft test --manifest
  ProgramResult Extract; // dft extract
  ProgramResult Check;   // the checksum program's -c on the manifest
};

// dft test --manifest ALGORITHM of the containers into a file, dft extract
// of the same containers into the same folder, both with the options given,
// and the checksum program of the algorithm with -c on that file.
ManifestRun RunManifest(const std::string& algorithm, const std::string& program, const Tree& files,
                        const std::vector<std::string>& containers, const std::vector<std::string>& options = {}) {
  const TempFolder folder;
  MakeTree(folder.Path(), files);
  std::vector<std::string> test{"test", "--manifest", algorithm};
  std::vector<std::string> extract{"extract", "-o", "out"};
  for (auto* command : {&test, &extract}) {
    command->insert(command->end(), options.begin(), options.end());
    command->insert(command->end(), containers.begin(), containers.end());
  }
  ManifestRun run{RunTool("dft", test, folder.Path()), RunTool("dft", extract, folder.Path()), {}};
  WriteFileBytes(folder / "out/manifest", run.Test.StandardOutput);
  run.Check = RunCommand({program, "--strict", "-c", "manifest"}, folder / "out");
  return run;
}

std::string Summary(const std::string& container, int checked, int damaged, int refused, int warnings) {
  return container + ": " + std::to_string(checked) + " entries checked, " + std::to_string(damaged) + " damaged, " +
         std::to_string(refused) + " refused, " + std::to_string(warnings) + " warnings";
}

// An archive of a stored and a chunked entry in two folders, a bundle whose
// names hold folders, and a bank: every format, checked by every algorithm.
TEST(DftManifest, TheChecksumProgramsVerifyAnExtraction) {
  const Tree files{
      {"game.arch01",
       MakeArch({.Folders = {{.Name = "text",
                              .Files = {StoredFile("plain.txt", "stored"), ChunkedFile("story.txt", {CompressedChunk(Digits)})}},
                             {.Name = "a\\b", .Files = {StoredFile("c.txt", "")}}}})},
      {"ui.bndl", MakeBundle({.Entries = {{"ui\\layout.cfg", "w=640"}, {"readme", "hello!"}}})},
      {"voices.dat", MakeSoundBank({.Entries = {{std::string(800, 'm')}, {std::string(100, 'z')}}})}};
  const std::vector<std::string> checked = {"text/plain.txt: OK", "text/story.txt: OK", "a/b/c.txt: OK",
                                            "ui/layout.cfg: OK",  "readme: OK",         "voices.dat0.wav: OK",
                                            "voices.dat1.wav: OK"};
  const std::pair<std::string, std::string> algorithms[] = {
      {"md5", "md5sum"}, {"sha1", "sha1sum"}, {"sha256", "sha256sum"}, {"sha512", "sha512sum"}, {"blake2b", "b2sum"}};
  for (const auto& [algorithm, program] : algorithms) {
    const auto run = RunManifest(algorithm, program, files, {"game.arch01", "ui.bndl", "voices.dat"});
    EXPECT_EQ(run.Test.StandardError,
              Lines({Summary("game.arch01", 3, 0, 0, 0), Summary("ui.bndl", 2, 0, 0, 0), Summary("voices.dat", 2, 0, 0, 0),
                     "total: 3 containers, 0 unreadable: 7 entries checked, 0 damaged, 0 refused, 0 warnings"}))
        << algorithm;
    EXPECT_EQ(run.Test.ExitCode, 0) << algorithm;
    EXPECT_EQ(run.Extract.ExitCode, 0) << algorithm;
    EXPECT_EQ(run.Check.StandardOutput, Lines(checked)) << algorithm;
    EXPECT_EQ(run.Check.StandardError, "") << algorithm;
    EXPECT_EQ(run.Check.ExitCode, 0) << algorithm;
  }
}

// The manifest lists what the folder holds after extraction: a damaged
// entry, whose file holds what came out before the damage, is left out and
// named on standard error; so is a refused one; a skipped entry gives no
// file; of two entries of one path the later one's bytes stay. A name with
// a line feed is written as the checksum programs escape it.
TEST(DftManifest, OnlyWhatExtractionWritesIntactIsListed) {
  const FlushedStream flushed = ZlibStreamFlushedAfter(NoisyBytes(3000), Digits);
  const std::string damaged = flushed.Stream.substr(0, flushed.FlushEnd);
  const std::string archive = MakeArch(OneFolder("d", {StoredFile("..", "1"),
                                                       ChunkedFile("broken", {DeclaredChunk(damaged, 4000)}),
                                                       {.Name = "old.bin", .PackMethod = 8, .Data = "xyz"},
                                                       StoredFile("twice", "first"),
                                                       ChunkedFile("w", {DeclaredChunk(ZlibStream(Digits), 10)}),
                                                       StoredFile("twice", "second")}));
  const std::string bundle = MakeBundle({.Entries = {{"line\nfeed", "1"}, {"twice", "2"}, {"cut", "3"}}});
  const Tree files{{"a.arch01", archive}, {"cut.bndl", bundle.substr(0, bundle.size() - 1)}};
  const auto run = RunManifest("sha256", "sha256sum", files, {"a.arch01", "cut.bndl"});
  const std::string offset = std::to_string(archive.find(damaged) - 8);
  const std::string digitsOffset = std::to_string(archive.find(ZlibStream(Digits)) - 8);
  EXPECT_EQ(
      run.Test.StandardError,
      Lines({"dft: a.arch01: d/..: refused: the name has a \"..\" part",
             "dft: a.arch01: d/broken: damaged compressed chunk 0 at offset " + offset + ": 3000 bytes came out, 4000 declared",
             "dft: a.arch01: d/w: warning: chunk 0 at offset " + digitsOffset + " declares 10 bytes and holds " +
                 std::to_string(Digits.size()),
             Summary("a.arch01", 6, 1, 1, 1),
             "dft: cut.bndl: cut: cut short by the end of the file; entries not reached after it: 0",
             Summary("cut.bndl", 3, 1, 0, 0),
             "total: 2 containers, 0 unreadable: 9 entries checked, 2 damaged, 1 refused, 1 warnings"}));
  EXPECT_EQ(run.Test.ExitCode, 1);
  EXPECT_EQ(run.Extract.ExitCode, 1);
  // The later "twice" takes the place of the earlier one.
  const auto lines = SplitLines(run.Test.StandardOutput);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_TRUE(lines[2].starts_with("\\") && lines[2].ends_with("  line\\nfeed")) << lines[2];
  EXPECT_EQ(run.Check.StandardOutput, Lines({"d/w: OK", "d/twice: OK", "\\line\\nfeed: OK", "twice: OK"}));
  EXPECT_EQ(run.Check.StandardError, "");
  EXPECT_EQ(run.Check.ExitCode, 0);
}

// With --into-folder-per-container each container's paths begin with its
// own folder, as extraction writes them; a container whose folder an
// earlier one took is not read, as it is not extracted.
TEST(DftManifest, FolderPerContainerPathsMatchThatExtraction) {
  const Tree files{{"a.bndl", OneEntryBundle("readme", "a")},
                   {"b.bndl", OneEntryBundle("readme", "b")},
                   {"a.arch01", MakeArch(OneFolder("d", {StoredFile("x", "1")}))}};
  const auto run = RunManifest("sha256", "sha256sum", files, {"a.bndl", "b.bndl", "a.arch01"}, {"--into-folder-per-container"});
  EXPECT_EQ(run.Test.StandardError,
            Lines({Summary("a.bndl", 1, 0, 0, 0), Summary("b.bndl", 1, 0, 0, 0),
                   "dft: a.arch01: not extracted: its folder a/ is taken by a.bndl",
                   "a.arch01: unreadable: not extracted: its folder a/ is taken by a.bndl",
                   "total: 3 containers, 1 unreadable: 2 entries checked, 0 damaged, 0 refused, 0 warnings"}));
  EXPECT_EQ(run.Test.ExitCode, 2);
  EXPECT_EQ(run.Extract.ExitCode, 2);
  EXPECT_EQ(run.Check.StandardOutput, Lines({"a/readme: OK", "b/readme: OK"}));
  EXPECT_EQ(run.Check.ExitCode, 0);
}

TEST(DftManifest, UsageErrors) {
  const Tree files{{"a.bndl", OneEntryBundle("a", "1")}};
  for (const auto& arguments : std::vector<std::vector<std::string>>{{"test", "--manifest", "crc32", "a.bndl"},
                                                                     {"test", "--json", "--manifest", "sha256", "a.bndl"},
                                                                     {"list", "--manifest", "sha256", "a.bndl"}}) {
    const auto result = RunOnFiles("dft", files, arguments);
    EXPECT_EQ(result.StandardOutput, "") << arguments[1];
    EXPECT_NE(result.StandardError, "") << arguments[1];
    EXPECT_EQ(result.ExitCode, 2) << arguments[1];
  }
}

} // namespace
