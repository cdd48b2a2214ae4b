#include <filesystem>
#include <gtest/gtest.h>

#include "WindowsRuns.h"
#include "support/ConsoleText.h"
#include "support/FileTree.h"
#include "support/HostileNames.h"
#include "support/TempFolder.h"
#include "support/ThreadCounts.h"
#include "writers/ArchWriter.h"
#include "writers/BundleWriter.h"
#include "writers/DamagedStreams.h"
#include "writers/SoundBankWriter.h"

// The main paths of each tool on Windows: stored names with "\" as their
// separator, entries byte-exact, names with a ".." part refused without a
// byte written outside the output folder, and the sound files beside the
// bank under its whole path; an output that would be the container
// refuses it.

namespace {

using namespace testing_support;
using namespace windows_testing;

std::string Done(const std::string& tool, const std::string& input, bool extracted) {
  return Console(tool, {"Extracting: " + input, extracted ? "Extracting finished..." : "Extracting failed!"});
}

// Runs "tool f.<extension> out -d" in a work folder of its own and checks the
// console and the whole tree around the work folder: the container (kept
// unless extracted) and what was written below out\.
void ExpectExtraction(const std::string& tool, const std::string& container, const std::string& bytes, bool extracted,
                      const Tree& written, const std::string& what) {
  TempFolder around;
  WriteFileBytes(around / "work" / container, bytes);
  const auto result = RunTyped(tool, container + " out -d", around / "work");
  EXPECT_EQ(result.StandardOutput, Done(tool, container, extracted)) << what;
  EXPECT_EQ(result.StandardError, "") << what;
  EXPECT_EQ(result.ExitCode, 0) << what;
  const Tree kept = extracted ? Tree{} : Tree{{container, bytes}};
  EXPECT_EQ(TreeContents(around.Path()), Below("work/", With(kept, written.empty() ? Tree{} : Below("out/", written)))) << what;
}

TEST(WindowsTobrel, ExtractsEveryEntryUnderItsStoredName) {
  const std::string big(70000, 'B');
  const std::string bundle = MakeBundle({.Entries = {{"one\\two\\f.txt", big},
                                                     {"one\\two\\f.txt", "later wins"},
                                                     {"one\\g", "g"},
                                                     {"a/b\\c", "c"}, // "/" is a separator to the system, not to the folder part
                                                     {"\\lead", "l"},
                                                     {"empty", ""},
                                                     {"b", big}}});
  ExpectExtraction("tobrel", "f.bndl", bundle, true,
                   {{"one/", ""},
                    {"one/two/", ""},
                    {"one/two/f.txt", "later wins"},
                    {"one/g", "g"},
                    {"a/", ""},
                    {"a/b/", ""},
                    {"a/b/c", "c"},
                    {"lead", "l"},
                    {"empty", ""},
                    {"b", big}},
                   "bundle");
}

TEST(WindowsStoredNames, ParentPartsAreRefusedAndNothingLeavesTheOutputFolder) {
  for (const std::string& name : ParentPartNames) {
    ExpectExtraction("tobrel", "f.bndl", MakeBundle({.Entries = {{"a", "1"}, {name, "2"}}}), false, {{"a", "1"}},
                     "entry " + name);
    ExpectExtraction("velkor", "f.arch01",
                     MakeArch({.Folders = {{.Name = "d", .Files = {{.Name = "a", .Data = "1"}, {.Name = name, .Data = "2"}}}}}),
                     false, {{"d/", ""}, {"d/a", "1"}}, "file " + name);
    ExpectExtraction("velkor", "f.arch01", MakeArch({.Folders = {{.Name = name, .Files = {{.Name = "f", .Data = "2"}}}}}), false,
                     {}, "folder " + name);
  }
  // Dots that make no whole ".." part are names like any other. The system
  // drops a dot or a blank at a name's end, so those names are left out.
  std::vector<std::string> dotted{"x\\..y"};
  for (const std::string& name : DottedNames) {
    if (!name.ends_with('.') && !name.ends_with(' ')) dotted.push_back(name);
  }
  for (const std::string& name : dotted) {
    const std::string path = Slashed(name);
    ExpectExtraction("tobrel", "f.bndl", MakeBundle({.Entries = {{name, "2"}}}), true, With(FoldersOf(path), {{path, "2"}}),
                     "entry " + name);
  }
}

const std::string Repetitive = RepeatedDigits();

TEST(WindowsVelkor, StoredAndChunkedEntriesByteExact) {
  const std::string noisy = NoisyBytes(70000);
  const std::string archive =
      MakeArch({.Folders = {{.Name = "s", .Files = {{.Name = "stored", .Data = noisy}, {.Name = "empty", .Data = ""}}},
                            {.Name = "p\\q",
                             .Files = {ChunkedFile("raw", {RawChunk("12345"), RawChunk(""), RawChunk("678")}),
                                       ChunkedFile("zlib", {CompressedChunk(Repetitive, 9), CompressedChunk(noisy, 1)}),
                                       ChunkedFile("mixed", {RawChunk("head"), CompressedChunk(Repetitive, 0), RawChunk("tail")}),
                                       ChunkedFile("beyond 65536", {CompressedChunk(noisy + noisy)})}}}});
  ExpectExtraction("velkor", "f.arch01", archive, true,
                   {{"s/", ""},
                    {"s/stored", noisy},
                    {"s/empty", ""},
                    {"p/", ""},
                    {"p/q/", ""},
                    {"p/q/raw", "12345678"},
                    {"p/q/zlib", Repetitive + noisy},
                    {"p/q/mixed", "head" + Repetitive + "tail"},
                    {"p/q/beyond 65536", noisy + noisy}},
                   "archive");
}

TEST(WindowsVelkor, DamagedChunksAreWrittenAsFarAsTheyGo) {
  // One file for each damaged stream, in one archive: the extraction goes on
  // to the end and fails.
  const std::string first = NoisyBytes(3000);
  std::vector<ArchFileRecord> files;
  Tree written{{"d/", ""}};
  for (const auto& [what, stream, yield] : DamagedStreams(first, Repetitive)) {
    const ArchChunk damaged = DeclaredChunk(stream, static_cast<std::int32_t>(first.size() + Repetitive.size()));
    files.push_back(ChunkedFile(what, {damaged, RawChunk("+raw")}));
    written["d/" + what] = yield + "+raw";
  }
  ExpectExtraction("velkor", "f.arch01", MakeArch(OneFolder("d", files)), false, written, "damaged chunks");
}

TEST(WindowsVelkor, SeveralThreadsWriteWhatOneWrites) {
  // Files of many chunks, inflated ahead on several threads: the same files
  // and lines as with one, also when an output would be the archive itself
  // and the archive is refused with chunks read ahead of it.
  const std::string noisy = NoisyBytes(70000);
  std::vector<ArchChunk> chunks;
  std::string content;
  for (std::size_t i = 0; i < 12; ++i) {
    const std::string bytes = std::to_string(i) + (i % 2 ? noisy : Repetitive);
    chunks.push_back(i % 3 ? CompressedChunk(bytes) : RawChunk(bytes));
    content += bytes;
  }
  const std::string many =
      MakeArch(OneFolder("d", {ChunkedFile("a", chunks), StoredFile("s", "stored"), ChunkedFile("b", chunks)}));
  const std::string ownName =
      MakeArch(OneFolder("", {ChunkedFile("a", chunks), ChunkedFile("x.arch01", chunks), ChunkedFile("b", chunks)}));
  const struct {
    const char* What;
    std::string Archive;
    std::string Arguments;
    bool Extracted;
    Tree Written;
  } cases[] = {
      {"files of many chunks",
       many,
       "x.arch01 out",
       true,
       {{"x.arch01", many}, {"out/", ""}, {"out/d/", ""}, {"out/d/a", content}, {"out/d/s", "stored"}, {"out/d/b", content}}},
      {"its own name in chunks, after a file of many", ownName, "x.arch01", false, {{"a", content}, {"x.arch01", ownName}}},
  };
  for (const auto& c : cases) {
    const auto run = RunWithOneThreadAndSeveral(c.What, [&] {
      TempFolder folder;
      WriteFileBytes(folder / "x.arch01", c.Archive);
      FolderRun extraction{RunTyped("velkor", c.Arguments, folder.Path()), {}};
      extraction.Files = TreeContents(folder.Path());
      return extraction;
    });
    EXPECT_EQ(run.Result.StandardOutput, Done("velkor", "x.arch01", c.Extracted)) << c.What;
    EXPECT_EQ(run.Result.StandardError, "") << c.What;
    EXPECT_EQ(run.Result.ExitCode, 0) << c.What;
    EXPECT_EQ(run.Files, c.Written) << c.What;
  }
}

TEST(WindowsMiskan, WritesEachSoundBesideTheBankUnderItsWholePath) {
  const SoundFormat stereo16{.Channels = 2, .SampleRate = 44100, .ByteRate = 176400, .BlockAlign = 4, .BitsPerSample = 16};
  std::vector<SoundEntry> sounds;
  for (std::size_t i = 0; i < 11; ++i)
    sounds.push_back({std::string(24 + 2 * i, static_cast<char>('a' + i)), i % 2 ? stereo16 : SoundFormat{}});
  sounds[3].Data = std::string(70001, '\x80'); // odd, and larger than the others
  const std::string bank = MakeSoundBank({.Entries = sounds, .EntriesAt = 300, .Trailer = "trailer"});
  // Further arguments are ignored; the names follow the path as typed.
  const std::pair<std::string, std::string> cases[] = {
      {"bank", "bank"}, {"in\\voices.dat -d out", "in\\voices.dat"}, {"\"in dir\\v.dat\"", "in dir\\v.dat"}};
  for (const auto& [typed, input] : cases) {
    TempFolder folder;
    const std::string path = Slashed(input);
    WriteFileBytes(folder / path, bank);
    const auto result = RunTyped("miskan", typed, folder.Path());
    EXPECT_EQ(result.StandardOutput, Done("miskan", input, true)) << typed;
    EXPECT_EQ(result.StandardError, "") << typed;
    EXPECT_EQ(result.ExitCode, 0) << typed;
    Tree expected = With(FoldersOf(path), {{path, bank}});
    for (std::size_t i = 0; i < sounds.size(); ++i)
      expected[path + std::to_string(i) + ".wav"] = WaveFile(sounds[i]);
    EXPECT_EQ(TreeContents(folder.Path()), expected) << typed;
  }
}

TEST(WindowsOwnContainer, AnOutputThatIsTheContainerRefusesIt) {
  // Under its own name, or a hard link to it made beforehand: the container
  // is refused there, kept under -d, and stays as it was.
  struct Case {
    std::string Tool, Container, Bytes, HardLink, Typed;
    Tree WrittenBefore;
  };
  const std::vector<ArchChunk> chunks = {CompressedChunk(NoisyBytes(70000)), CompressedChunk(Repetitive)};
  const std::vector<SoundEntry> sounds = {{std::string(30, 'A')}, {std::string(40, 'B')}, {std::string(50, 'C')}};
  const Case cases[] = {
      {"tobrel", "f.bndl", MakeBundle({.Entries = {{"a", "1"}, {"f.bndl", "2"}, {"b", "3"}}}), "", "f.bndl . -d", {{"a", "1"}}},
      {"tobrel", "f.bndl", MakeBundle({.Entries = {{"a", "1"}, {"l", "2"}, {"b", "3"}}}), "l", "f.bndl . -d", {{"a", "1"}}},
      {"velkor",
       "f.arch01",
       MakeArch(OneFolder("", {StoredFile("a", "1"), StoredFile("f.arch01", "2"), StoredFile("b", "3")})),
       "",
       "f.arch01 . -d",
       {{"a", "1"}}},
      {"velkor",
       "f.arch01",
       MakeArch(OneFolder("", {StoredFile("a", "1"), ChunkedFile("l", chunks), StoredFile("b", "3")})),
       "l",
       "f.arch01 . -d",
       {{"a", "1"}}},
      {"miskan", "f.snd", MakeSoundBank({.Entries = sounds}), "f.snd1.wav", "f.snd", {{"f.snd0.wav", WaveFile(sounds[0])}}},
  };
  for (const auto& c : cases) {
    const std::string what = c.Tool + " " + c.Typed + (c.HardLink.empty() ? "" : ", a hard link " + c.HardLink);
    TempFolder folder;
    WriteFileBytes(folder / c.Container, c.Bytes);
    Tree expected = With(c.WrittenBefore, {{c.Container, c.Bytes}});
    if (!c.HardLink.empty()) {
      std::filesystem::create_hard_link(folder / c.Container, folder / c.HardLink);
      expected[c.HardLink] = c.Bytes;
    }
    const auto result = RunTyped(c.Tool, c.Typed, folder.Path());
    EXPECT_EQ(result.StandardOutput, Done(c.Tool, c.Container, false)) << what;
    EXPECT_EQ(result.StandardError, "") << what;
    EXPECT_EQ(result.ExitCode, 0) << what;
    EXPECT_EQ(TreeContents(folder.Path()), expected) << what;
  }
}

} // namespace
