#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "support/ConsoleText.h"
#include "support/FileTree.h"
#include "support/JsonLines.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"
#include "support/ThreadCounts.h"
#include "writers/ArchWriter.h"
#include "writers/BundleWriter.h"
#include "writers/DamagedStreams.h"
#include "writers/SoundBankWriter.h"

// dft pack --like end to end: a tree extracted from a template repacks to
// the template's bytes; an edited file changes its own entry alone; added,
// dropped and kept entries; the template's layout kept whatever it holds
// where the format looks at nothing.

namespace {

using namespace testing_support;

const std::string Digits = [] {
  std::string digits;
  for (int copy = 0; copy < 8; ++copy)
    digits += RepeatedDigits();
  return digits;
}();
const std::string Noise = NoisyBytes(5000);
const DamagedStream Damaged = DamagedStreams(Digits.substr(0, 3000), Digits.substr(3000, 2000)).front();

// An archive that holds junk in every byte its format does not examine,
// between its tables and its data, between its entries' data, laid out in
// an order of its own, and behind it all; with entries the tree cannot
// hold (a skipped method, a name with "..", an entry hidden by a later one
// of its path) and a damaged one.
std::string JunkArchive() {
  ArchContents contents{
      .Folders = {{.Name = "", .Files = {StoredFile("top.txt", "top")}},
                  {.Name = "f",
                   .Files = {ChunkedFile("a.txt", {CompressedChunk(Digits.substr(0, 4096)), RawChunk(Digits.substr(4096, 100))}),
                             StoredFile("b.bin", Noise),
                             {.Name = "skip.dat", .PackMethod = 5, .Data = "skipped bytes"},
                             StoredFile("..\\evil", "refused"),
                             StoredFile("dup.txt", "first"),
                             ChunkedFile("damaged.txt", {CompressedChunk("intact "), DeclaredChunk(Damaged.Stream, 5000)}),
                             StoredFile("dup.txt", "second")}}},
      .Filler = 0xA5C3E1F7,
      .Gap = "GAP!"};
  return MakeArchLaidOut(contents, {7, 5, 1, 3, 0, 6, 2, 4}, {"j1", "", "junk3", "", "j", "", "x", "yy"}, "TRAILER");
}

// The folder the runs share: the template as t, and what dft extract wrote
// for it below x.
struct Workspace {
  TempFolder Folder;
  std::string Template;

  Workspace(const std::string& name, const std::string& bytes) : Template(name) {
    WriteFileBytes(Folder / name, bytes);
    const ProgramResult extract = RunTool("dft", {"extract", "-o", "x", name}, Folder.Path());
    EXPECT_LE(extract.ExitCode, 1) << extract.StandardError;
  }

  ProgramResult Run(std::vector<std::string> arguments) const { return RunTool("dft", arguments, Folder.Path()); }
  std::string Bytes(const std::string& name) const { return ReadFileBytes(Folder / name); }
  void Write(const std::string& name, const std::string& bytes) const { WriteFileBytes(Folder / name, bytes); }
};

// Each entry's stretch of the container, by path, from dft list --json.
std::map<std::string, std::string> Stretches(const Workspace& space, const std::string& name) {
  const ProgramResult list = space.Run({"list", "--json", name});
  const std::string bytes = space.Bytes(name);
  std::map<std::string, std::string> stretches;
  for (const auto& record : ParseJsonLines(list.StandardOutput)) {
    if (record["type"] != "entry" || record["span_size"].is_null()) continue;
    const std::string key =
        record["path"].is_null() ? "#" + std::to_string(record["index"].get<int>()) : record["path"].get<std::string>();
    stretches[key + "@" + std::to_string(record["index"].get<int>())] =
        bytes.substr(record["offset"].get<std::size_t>(), record["span_size"].get<std::size_t>());
  }
  return stretches;
}

TEST(DftPackLike, AnUnchangedTreeGivesTheTemplatesBytes) {
  struct Case {
    std::string Name;
    std::string Bytes;
  };
  std::vector<SoundEntry> sounds{{.Data = std::string(40, 's')}, {.Data = Noise.substr(0, 300), .Format = {.Channels = 2}}};
  std::string bank = MakeSoundBank({.Entries = sounds, .EntriesAt = 300, .Trailer = "after the sounds"});
  std::fill(bank.begin() + 20, bank.begin() + 40, 'h'); // bytes of the header nothing reads
  std::string bundle =
      MakeBundle({.Entries = {{"a\\one", "1"}, {"two.txt", Noise.substr(0, 99)}}, .SkipCount = 3, .Reserved = 0x5A5A5A5A});
  const Case cases[] = {{"t.arch01", JunkArchive()}, {"t.bndl", bundle + "tail"}, {"t.snd", bank}};
  for (const Case& test : cases) {
    const Workspace space(test.Name, test.Bytes);
    for (const std::vector<std::string>& more : {std::vector<std::string>{}, {"--keep-missing"}, {"--level", "1"}}) {
      std::vector<std::string> arguments{"pack", "--like", test.Name};
      arguments.insert(arguments.end(), more.begin(), more.end());
      arguments.insert(arguments.end(), {"x", "out"});
      const ProgramResult result = space.Run(arguments);
      EXPECT_EQ(result.ExitCode, 0) << test.Name << ": " << result.StandardError;
      EXPECT_EQ(result.StandardOutput + result.StandardError, "") << test.Name;
      EXPECT_EQ(space.Bytes("out"), test.Bytes) << test.Name;
    }
    // An empty tree with its entries kept is the template too; written over
    // the template itself.
    std::filesystem::create_directory(space.Folder / "none");
    const ProgramResult kept = space.Run({"pack", "--like", test.Name, "--keep-missing", "none", test.Name});
    EXPECT_EQ(kept.ExitCode, 0) << test.Name << ": " << kept.StandardError;
    EXPECT_EQ(space.Bytes(test.Name), test.Bytes) << test.Name;
  }
}

TEST(DftPackLike, TheArchivesPlanNamesWhatBecomesOfEachEntry) {
  const Workspace space("t.arch01", JunkArchive());
  space.Write("x/f/a.txt", "edited");
  space.Write("x/f/new.txt", "new");
  space.Write("x/g/h.txt", "in a new folder");
  std::filesystem::remove(space.Folder / "x/f/b.bin");
  const ProgramResult plan = space.Run({"pack", "--like", "t.arch01", "--dry-run", "-v", "x", "out"});
  EXPECT_EQ(plan.ExitCode, 0);
  EXPECT_EQ(plan.StandardOutput,
            Lines({"copy top.txt", "pack f/a.txt", "drop f/b.bin", "keep f/skip.dat", "keep f/../evil", "keep f/dup.txt",
                   "copy f/damaged.txt", "copy f/dup.txt", "add f/new.txt", "add g/h.txt"}));
  EXPECT_EQ(plan.StandardError, "dft: out: 3 to copy, 1 to pack, 2 to add, 1 to drop, 3 to keep\n");
  EXPECT_FALSE(std::filesystem::exists(space.Folder / "out"));

  const ProgramResult json = space.Run({"pack", "--like", "t.arch01", "--dry-run", "--json", "--keep-missing", "x", "out"});
  const auto records = ParseJsonLines(json.StandardOutput);
  ASSERT_EQ(records.size(), 11u);
  EXPECT_EQ(records[2]["step"], "keep");
  EXPECT_EQ(records[1]["file"], "x/f/a.txt");
  EXPECT_EQ(records[9]["index"], nullptr);
  EXPECT_EQ(records[10]["type"], "packed");
  EXPECT_EQ(records[10]["keep"], 4);
}

TEST(DftPackLike, AnEditedFileChangesItsOwnEntryAlone) {
  for (const std::string edited : {"f/a.txt", "top.txt", "f/damaged.txt"}) {
    const Workspace space("t.arch01", JunkArchive());
    const std::string content = Digits + Digits + "edited";
    space.Write("x/" + edited, content);
    const ProgramResult result = space.Run({"pack", "--like", "t.arch01", "x", "out.arch01"});
    ASSERT_EQ(result.ExitCode, 0) << edited << ": " << result.StandardError;
    const auto before = Stretches(space, "t.arch01");
    const auto after = Stretches(space, "out.arch01");
    for (const auto& [key, stretch] : before) {
      if (key.starts_with(edited + "@")) continue;
      EXPECT_TRUE(after.at(key) == stretch) << edited << ": " << key;
    }
    const ProgramResult cat = space.Run({"cat", "out.arch01", edited});
    EXPECT_TRUE(cat.StandardOutput == content) << edited;
    const ProgramResult test = space.Run({"test", "out.arch01"});
    // The entry refused by its name stays; the damaged one unless replaced.
    const std::string damaged = edited == "f/damaged.txt" ? "0 damaged" : "1 damaged";
    EXPECT_EQ(test.StandardOutput, "out.arch01: 8 entries checked, " + damaged + ", 1 refused, 0 warnings\n") << edited;
    // The archive gives the tree back, and velkor too.
    const ProgramResult extract = space.Run({"extract", "-o", "y", "out.arch01"});
    EXPECT_TRUE(TreeContents(space.Folder / "y") == TreeContents(space.Folder / "x")) << edited;
  }
}

// A template of several MiB has its stretches copied a MiB at a time while
// the next ones are read: of each format, with its tree unchanged (the
// template copied whole) and with its small first entry edited (the rest
// copied behind the entry packed anew, at another place), every byte of it
// comes through, to a length that is no multiple of the pieces.
TEST(DftPackLike, LargeTemplatesAreCopiedByteForByte) {
  const std::string large = NoisyBytes((std::size_t{6} << 20) + 12345);
  const struct {
    std::string Name;
    std::string Bytes;
    std::string First; // the path of its first entry, in the tree
  } cases[] = {
      {"t.bndl", MakeBundle({.Entries = {{"a", "small"}, {"big", large}}}), "a"},
      {"t.arch01", MakeArch(OneFolder("", {StoredFile("a", "small"), StoredFile("big", large)})), "a"},
      {"t.snd", MakeSoundBank({.Entries = {{.Data = std::string(30, 's')}, {.Data = large}}}), "t.snd0.wav"},
  };
  for (const auto& test : cases) {
    const Workspace space(test.Name, test.Bytes);
    const ProgramResult unchanged = space.Run({"pack", "--like", test.Name, "x", "same/" + test.Name});
    EXPECT_EQ(unchanged.ExitCode, 0) << test.Name << ": " << unchanged.StandardError;
    EXPECT_TRUE(space.Bytes("same/" + test.Name) == test.Bytes) << test.Name;

    const std::string edited = test.Name == "t.snd" ? WaveFile({.Data = std::string(40, 'e')}) : "edited, and longer";
    space.Write("x/" + test.First, edited);
    const std::string out = "out/" + test.Name; // named as the template, so that a bank's sounds are too
    const ProgramResult changed = space.Run({"pack", "--like", test.Name, "x", out});
    EXPECT_EQ(changed.ExitCode, 0) << test.Name << ": " << changed.StandardError;
    auto before = Stretches(space, test.Name);
    auto after = Stretches(space, out);
    before.erase(test.First + "@0");
    after.erase(test.First + "@0");
    EXPECT_TRUE(after == before) << test.Name;
    const ProgramResult extract = space.Run({"extract", "-o", "y", out});
    EXPECT_TRUE(TreeContents(space.Folder / "y") == TreeContents(space.Folder / "x")) << test.Name;
  }
}

TEST(DftPackLike, KeepMissingTakesATreeOfTheReplacedFilesAlone) {
  const Workspace space("t.arch01", JunkArchive());
  space.Write("mod/f/a.txt", "replaced");
  space.Write("mod/extra/e.txt", "added");
  const ProgramResult result = space.Run({"pack", "--like", "t.arch01", "--keep-missing", "-v", "mod", "t.arch01"});
  EXPECT_EQ(result.ExitCode, 0) << result.StandardError;
  EXPECT_EQ(result.StandardError, "dft: t.arch01: 0 copied, 1 packed, 1 added, 0 dropped, 7 kept\n");
  const ProgramResult extract = space.Run({"extract", "-o", "y", "t.arch01"});
  Tree expected = TreeContents(space.Folder / "x");
  expected["f/a.txt"] = "replaced";
  expected["extra/"] = "";
  expected["extra/e.txt"] = "added";
  EXPECT_EQ(TreeContents(space.Folder / "y"), expected);
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(space.Folder.Path()), {}), 4);
}

// Where a cut and a changed entry meet the archive's edges: an empty entry
// behind a dropped one at the end of the file; a changed entry of many
// chunks packed in place, its old data the last, with a file added after
// it; on few threads, so that its chunks go out in several batches.
TEST(DftPackLike, ArchivesKeepTheirEdgesWhereDataIsCutOrPackedInPlace) {
  const ThreadsSetting threads(2);
  const struct {
    std::string What;
    ArchContents Template;
    Tree Edit;
    std::vector<std::string> Removed;
  } cases[] = {
      {"an empty entry at the end behind a dropped one",
       OneFolder("", {StoredFile("a", std::string(100, 'a')), StoredFile("d", std::string(100, 'd')), StoredFile("z", "")}),
       {},
       {"d"}},
      {"a changed entry of many chunks, and a file added",
       OneFolder("", {StoredFile("s", "x"), ChunkedFile("c", {RawChunk("0123"), RawChunk("456789")})}),
       {{"c", NoisyBytes(1018)}, {"new", "n"}},
       {}},
  };
  for (const auto& c : cases) {
    const Workspace space("t.arch01", MakeArch(c.Template));
    for (const auto& [path, bytes] : c.Edit)
      space.Write("x/" + path, bytes);
    for (const std::string& path : c.Removed)
      std::filesystem::remove(space.Folder / "x" / path);
    const ProgramResult result = space.Run({"pack", "--like", "t.arch01", "x", "out.arch01"});
    EXPECT_EQ(result.ExitCode, 0) << c.What << ": " << result.StandardError;
    const ProgramResult test = space.Run({"test", "out.arch01"});
    EXPECT_EQ(test.ExitCode, 0) << c.What << ": " << test.StandardOutput << test.StandardError;
    space.Run({"extract", "-o", "y", "out.arch01"});
    EXPECT_TRUE(TreeContents(space.Folder / "y") == TreeContents(space.Folder / "x")) << c.What;
  }

  // A record whose name lies outside the pool would be named by a name added
  // behind it: adding is refused, the rest is not.
  ArchContents outside = OneFolder("", {StoredFile("a", "1"), StoredFile("b", "2")});
  outside.Folders[0].Files[1].NameOffset = 100;
  const Workspace space("t.arch01", MakeArch(outside));
  space.Write("x/new", "n");
  const ProgramResult refused = space.Run({"pack", "--like", "t.arch01", "x", "out.arch01"});
  EXPECT_EQ(refused.ExitCode, 2);
  EXPECT_EQ(refused.StandardError, "dft: t.arch01: cannot be repacked like this archive: its records name places outside its "
                                   "string pool, where added names would go\n");
  std::filesystem::remove(space.Folder / "x" / "new");
  space.Write("x/a", "changed");
  EXPECT_EQ(space.Run({"pack", "--like", "t.arch01", "x", "out.arch01"}).ExitCode, 0);
}

TEST(DftPackLike, BadTemplatesAndReplacementsAreNamedAndNothingIsWritten) {
  const Workspace space("t.snd", MakeSoundBank({.Entries = {{.Data = std::string(30, 'a')}}}));
  space.Write("out", "old");
  space.Write("x/t.snd0.wav", WaveFile({.Data = std::string(30, 'b'), .Format = {.Channels = 2, .BlockAlign = 2}}));
  const struct {
    std::vector<std::string> Arguments;
    std::string Message;
  } refusals[] = {
      {{"pack", "--like", "none.arch01", "x", "out"}, "dft: none.arch01: not an existing file"},
      {{"pack", "--like", "t.snd", "x", "out"}, "dft: x/t.snd0.wav: its wave format (PCM, 2 channels"},
  };
  for (const auto& refusal : refusals) {
    const ProgramResult result = space.Run(refusal.Arguments);
    EXPECT_EQ(result.ExitCode, 2) << refusal.Message;
    EXPECT_TRUE(result.StandardError.starts_with(refusal.Message)) << result.StandardError;
    EXPECT_EQ(space.Bytes("out"), "old");
  }
  const ProgramResult usage = space.Run({"pack", "--keep-missing", "--format", "bank", "x", "out"});
  EXPECT_EQ(usage.ExitCode, 2);
  const ProgramResult neither = space.Run({"pack", "x", "out"});
  EXPECT_EQ(neither.ExitCode, 2);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(space.Folder.Path()), {}), 3);
}

// A sound file of libsndfile's format, seconds of a tone at rate on every
// channel, in 16-bit samples.
void WriteTone(const std::filesystem::path& path, int format, int rate, int channels, double seconds) {
  SF_INFO info{.samplerate = rate, .channels = channels, .format = format | SF_FORMAT_PCM_16};
  SNDFILE* file = sf_open(path.string().c_str(), SFM_WRITE, &info);
  ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
  const auto frames = static_cast<std::size_t>(seconds * rate);
  std::vector<short> samples(frames * static_cast<std::size_t>(channels));
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<short>(8000 * std::sin(static_cast<double>(i / static_cast<std::size_t>(channels)) * 0.05));
  sf_writef_short(file, samples.data(), static_cast<sf_count_t>(frames));
  sf_close(file);
}

// --convert turns a FLAC file and a WAVE file of 44.1 kHz stereo into the
// template's 8-bit mono sounds of 22,050 Hz, as long as they were; without
// it they are refused, and a template sound that is not PCM is never a
// conversion's.
TEST(DftPackLike, ConvertTakesSoundsOfOtherFormatsIntoTheTemplates) {
  const SoundFormat format{.Channels = 1, .SampleRate = 22050, .ByteRate = 22050, .BlockAlign = 1, .BitsPerSample = 8};
  const std::vector<SoundEntry> sounds{{.Data = std::string(2205, 'a'), .Format = format},
                                       {.Data = std::string(2205, 'b'), .Format = format}};
  const Workspace space("t.snd", MakeSoundBank({.Entries = sounds}));
  WriteTone(space.Folder / "x" / "t.snd0.wav", SF_FORMAT_FLAC, 44100, 2, 0.5);
  WriteTone(space.Folder / "x" / "t.snd1.wav", SF_FORMAT_WAV, 44100, 2, 0.25);
  const ProgramResult refused = space.Run({"pack", "--like", "t.snd", "x", "out"});
  EXPECT_EQ(refused.ExitCode, 2);
  const ProgramResult converted = space.Run({"pack", "--like", "t.snd", "--convert", "x", "out"});
  if (converted.StandardError == "dft: --convert: this build converts no sounds\n") GTEST_SKIP() << "a build without conversion";
  ASSERT_EQ(converted.ExitCode, 0) << converted.StandardError;
  EXPECT_EQ(space.Run({"test", "--format", "bank", "out"}).ExitCode, 0);
  const auto records = ParseJsonLines(space.Run({"list", "--json", "--format", "bank", "out"}).StandardOutput);
  const double seconds[] = {0.5, 0.25};
  for (std::size_t index = 0; index < 2; ++index) {
    const auto& sound = records[index];
    EXPECT_EQ(sound["channels"], 1);
    EXPECT_EQ(sound["sample_rate"], 22050);
    EXPECT_EQ(sound["bits_per_sample"], 8);
    EXPECT_EQ(sound["block_align"], 1);
    EXPECT_NEAR(sound["packed_size"].get<double>(), 22050 * seconds[index], 2) << index;
  }

  SoundEntry floating{.Data = std::string(400, 'f'),
                      .Format = {.FormatTag = 3, .SampleRate = 100, .ByteRate = 400, .BlockAlign = 4, .BitsPerSample = 32}};
  const Workspace other("f.snd", MakeSoundBank({.Entries = {floating}}));
  WriteTone(other.Folder / "x" / "f.snd0.wav", SF_FORMAT_WAV, 8000, 1, 0.1);
  const ProgramResult notPcm = other.Run({"pack", "--like", "f.snd", "--convert", "x", "out"});
  EXPECT_EQ(notPcm.ExitCode, 2);
  EXPECT_NE(notPcm.StandardError.find("conversion writes PCM"), std::string::npos) << notPcm.StandardError;
}

} // namespace
