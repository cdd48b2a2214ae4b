#include <gtest/gtest.h>

#include "WindowsRuns.h"
#include "writers/ArchWriter.h"
#include "writers/BundleWriter.h"

// The main paths of each tool on Windows: stored names with "\" as their
// separator, entries byte-exact, names with a ".." part refused without a
// byte written outside the output folder, and the sound files beside the
// bank under its whole path.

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
  Tree expected{{"work/", ""}};
  if (!extracted) expected["work/" + container] = bytes;
  for (const auto& [path, data] : written)
    expected["work/out/" + path] = data;
  if (!written.empty()) expected["work/out/"] = "";
  EXPECT_EQ(TreeContents(around.Path()), expected) << what;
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
  const std::string refused[] = {"..", "..\\x", "x\\..", "x/../y", "\\..\\", "a\\..\\..\\x", "..\\..\\..\\..\\tools-escape"};
  for (const auto& name : refused) {
    ExpectExtraction("tobrel", "f.bndl", MakeBundle({.Entries = {{"a", "1"}, {name, "2"}}}), false, {{"a", "1"}},
                     "entry " + name);
    ExpectExtraction("velkor", "f.arch01",
                     MakeArch({.Folders = {{.Name = "d", .Files = {{.Name = "a", .Data = "1"}, {.Name = name, .Data = "2"}}}}}),
                     false, {{"d/", ""}, {"d/a", "1"}}, "file " + name);
    ExpectExtraction("velkor", "f.arch01", MakeArch({.Folders = {{.Name = name, .Files = {{.Name = "f", .Data = "2"}}}}}), false,
                     {}, "folder " + name);
  }
  // Dots that make no whole ".." part are names like any other.
  for (const std::string name : {"a..b", "..a", "x\\..y"}) {
    const std::string path = Slashed(name);
    Tree written{{path, "2"}};
    if (path.find('/') != std::string::npos) written[path.substr(0, path.find('/') + 1)] = "";
    ExpectExtraction("tobrel", "f.bndl", MakeBundle({.Entries = {{name, "2"}}}), true, written, "entry " + name);
  }
}

// Text that deflate shrinks well.
const std::string Repetitive = [] {
  std::string text;
  for (int i = 0; i < 100; ++i)
    text += "0123456789";
  return text;
}();

ArchFileRecord Chunked(const std::string& name, const std::vector<ArchChunk>& chunks) {
  return {.Name = name, .PackMethod = 9, .Data = ChunkRun(chunks)};
}

TEST(WindowsVelkor, StoredAndChunkedEntriesByteExact) {
  const std::string noisy = NoisyBytes(70000);
  const std::string archive =
      MakeArch({.Folders = {{.Name = "s", .Files = {{.Name = "stored", .Data = noisy}, {.Name = "empty", .Data = ""}}},
                            {.Name = "p\\q",
                             .Files = {Chunked("raw", {RawChunk("12345"), RawChunk(""), RawChunk("678")}),
                                       Chunked("zlib", {CompressedChunk(Repetitive, 9), CompressedChunk(noisy, 1)}),
                                       Chunked("mixed", {RawChunk("head"), CompressedChunk(Repetitive, 0), RawChunk("tail")}),
                                       Chunked("beyond 65536", {CompressedChunk(noisy + noisy)})}}}});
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

TEST(WindowsVelkor, ADamagedChunkIsWrittenAsFarAsItGoes) {
  const std::string first = NoisyBytes(3000);
  const FlushedStream flushed = ZlibStreamFlushedAfter(first, Repetitive);
  std::string damaged = flushed.Stream;
  damaged[flushed.FlushEnd] = '\xFF'; // the second block names the reserved block type
  const ArchChunk chunk{static_cast<std::int32_t>(damaged.size()), 4000, damaged};
  const std::string archive = MakeArch({.Folders = {{.Name = "d",
                                                     .Files = {{.Name = "before", .Data = "b"},
                                                               Chunked("c", {chunk, RawChunk("+raw")}),
                                                               {.Name = "after", .Data = "a"}}}}});
  ExpectExtraction("velkor", "f.arch01", archive, false,
                   {{"d/", ""}, {"d/before", "b"}, {"d/c", first + "+raw"}, {"d/after", "a"}}, "damaged chunk");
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
    Tree expected{{path, bank}};
    if (path.find('/') != std::string::npos) expected[path.substr(0, path.find('/') + 1)] = "";
    for (std::size_t i = 0; i < sounds.size(); ++i)
      expected[path + std::to_string(i) + ".wav"] = WaveFile(sounds[i]);
    EXPECT_EQ(TreeContents(folder.Path()), expected) << typed;
  }
}

} // namespace
