#include <filesystem>
#include <gtest/gtest.h>

#include "support/ConsoleText.h"
#include "support/FileTree.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"
#include "support/ThreadCounts.h"
#include "writers/ArchWriter.h"
#include "writers/BundleWriter.h"
#include "writers/SoundBankWriter.h"

// A container whose own output would land on it: an entry under the
// container's name, or an output name that is a hard or symbolic link to
// it. The tool refuses the container there, as it refuses a name with a
// ".." part: the files before stay, the container stays as it was, the
// answer is false, and -d keeps the container. (Tree contents list hard
// links, not symbolic ones.)

namespace {

using namespace testing_support;

struct Link {
  std::string Name;
  std::string Target; // relative to the folder of Name
  bool Hard = false;
};

void MakeLinks(const TempFolder& folder, const std::vector<Link>& links) {
  for (const auto& link : links) {
    const auto path = folder / link.Name;
    std::filesystem::create_directories(path.parent_path());
    if (link.Hard)
      std::filesystem::create_hard_link(path.parent_path() / link.Target, path);
    else
      std::filesystem::create_symlink(link.Target, path);
  }
}

struct Case {
  const char* What;
  std::string Container; // the bytes of x.bndl, x.arch01 or bank.snd
  std::vector<Link> Links;
  std::vector<std::string> Arguments;
  std::vector<std::string> Lines; // after the banner
  Tree WrittenBesideIt;           // every file but the container and its hard links
  std::vector<std::string> HardLinks;
};

// Runs the program on the case in a fresh folder (with one thread and
// several, for velkor) and checks the console, the exit code and that the
// container and every hard link to it hold the container's bytes.
void ExpectRefused(const std::string& program, const std::string& containerName, const Case& c) {
  const auto run = RunWithOneThreadAndSeveral(c.What, [&] {
    TempFolder folder;
    WriteFileBytes(folder / containerName, c.Container);
    MakeLinks(folder, c.Links);
    FolderRun extraction{RunTool(program, c.Arguments, folder.Path()), {}};
    extraction.Files = TreeContents(folder.Path());
    return extraction;
  });
  EXPECT_EQ(run.Result.StandardOutput, Console(program, c.Lines)) << c.What;
  EXPECT_EQ(run.Result.StandardError, "") << c.What;
  EXPECT_EQ(run.Result.ExitCode, 0) << c.What;
  Tree expected = With(c.WrittenBesideIt, {{containerName, c.Container}});
  for (const auto& hardLink : c.HardLinks)
    expected[hardLink] = c.Container;
  EXPECT_EQ(run.Files, expected) << c.What;
}

const std::vector<std::string> BundleRefused = {"Extracting: x.bndl", "Extracting failed!"};

TEST(OwnContainer, TobrelRefusesTheBundleItWouldOverwrite) {
  // Large enough to be mapped rather than read, where the system maps.
  const std::string large = NoisyBytes(300000);
  const std::vector<BundleEntry> entries = {{"a", "11"}, {"x.bndl", large}, {"b", "22"}};
  const std::vector<BundleEntry> linked = {{"a", "11"}, {"l", "link"}, {"b", "22"}};
  const Case cases[] = {
      {"its own name, -d", MakeBundle({.Entries = entries}), {}, {"x.bndl", ".", "-d"}, BundleRefused, {{"a", "11"}}, {}},
      {"a hard link to it",
       MakeBundle({.Entries = linked}),
       {{"out/l", "../x.bndl", true}},
       {"x.bndl", "out", "-d"},
       BundleRefused,
       {{"out/", ""}, {"out/a", "11"}},
       {"out/l"}},
      {"a symbolic link to it",
       MakeBundle({.Entries = linked}),
       {{"out/l", "../x.bndl"}},
       {"x.bndl", "out"},
       BundleRefused,
       {{"out/", ""}, {"out/a", "11"}},
       {}},
      {"its own name in a batch run, -d",
       MakeBundle({.Entries = entries}),
       {},
       {"-batch", ".", ".", "-d"},
       BatchLines("bndl", {"Extracting failed: ./x.bndl"}),
       {{"a", "11"}},
       {}},
  };
  for (const auto& c : cases)
    ExpectRefused("tobrel", "x.bndl", c);
}

TEST(OwnContainer, VelkorRefusesTheArchiveItWouldOverwriteWithOneThreadOrSeveral) {
  // A file of many chunks first, so that the chunks after it are read ahead
  // while it is written.
  std::string large;
  std::vector<ArchChunk> chunks;
  for (std::size_t i = 0; i < 8; ++i) {
    chunks.push_back(CompressedChunk(NoisyBytes(65536 + i).substr(i)));
    large += NoisyBytes(65536 + i).substr(i);
  }
  const ArchFileRecord first = ChunkedFile("a", chunks);
  const std::vector<std::string> refused = {"Extracting: x.arch01", "Extracting failed!"};
  const Case cases[] = {
      {"its own name, stored, -d",
       MakeArch(OneFolder("", {first, StoredFile("x.arch01", NoisyBytes(300000)), ChunkedFile("c", chunks)})),
       {},
       {"x.arch01", ".", "-d"},
       refused,
       {{"a", large}},
       {}},
      {"a hard link to it, in chunks",
       MakeArch(OneFolder("d", {first, ChunkedFile("l", chunks), ChunkedFile("c", chunks)})),
       {{"out/d/l", "../../x.arch01", true}},
       {"x.arch01", "out", "-d"},
       refused,
       {{"out/", ""}, {"out/d/", ""}, {"out/d/a", large}},
       {"out/d/l"}},
      {"a symbolic link to it, stored",
       MakeArch(OneFolder("", {first, StoredFile("l", "stored"), ChunkedFile("c", chunks)})),
       {{"out/l", "../x.arch01"}},
       {"x.arch01", "out"},
       refused,
       {{"out/", ""}, {"out/a", large}},
       {}},
      {"its own name in a batch run, -d",
       MakeArch(OneFolder("", {first, ChunkedFile("x.arch01", chunks)})),
       {},
       {"-batch", ".", ".", "-d"},
       BatchLines("arch01", {"Extracting failed: ./x.arch01"}),
       {{"a", large}},
       {}},
  };
  for (const auto& c : cases)
    ExpectRefused("velkor", "x.arch01", c);
}

TEST(OwnContainer, MiskanRefusesTheBankAWaveNameLinksTo) {
  // The second sound small, and large enough to be mapped rather than read,
  // where the system maps.
  for (const std::string& secondSound : {std::string(40, 'B'), NoisyBytes(300000)}) {
    const std::vector<SoundEntry> sounds = {{std::string(30, 'A')}, {secondSound}, {std::string(50, 'C')}};
    const std::string bank = MakeSoundBank({.Entries = sounds});
    const std::vector<std::string> refused = {"Extracting: bank.snd", "Extracting failed!"};
    const Tree firstWritten = {{"bank.snd0.wav", WaveFile(sounds[0])}};
    const Case cases[] = {
        {"a hard link to it",
         bank,
         {{"bank.snd1.wav", "bank.snd", true}},
         {"bank.snd"},
         refused,
         firstWritten,
         {"bank.snd1.wav"}},
        {"a symbolic link to it", bank, {{"bank.snd1.wav", "bank.snd"}}, {"bank.snd"}, refused, firstWritten, {}},
    };
    for (const auto& c : cases)
      ExpectRefused("miskan", "bank.snd", c);
  }
}

} // namespace
