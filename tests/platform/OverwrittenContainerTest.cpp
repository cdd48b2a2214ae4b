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

// A container whose own output lands on it: an entry under the container's
// name, or an output name that is a link to it. The output truncates the
// container and writes over it, and the run reads on from the container as
// it now is, not from bytes it read ahead before. (Tree contents list hard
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

TEST(OverwrittenContainer, BundleReadsOnFromWhatItNowHolds) {
  struct Case {
    const char* What;
    std::vector<BundleEntry> Entries;
    std::vector<Link> Links;
    std::vector<std::string> Arguments;
    bool Finished;
    Tree Written;
  };
  // Large enough to be mapped rather than read, where the system maps.
  const std::string large = NoisyBytes(300000);
  const Case cases[] = {
      {"its own name, then more entries",
       {{"a", "11"}, {"x.bndl", "new bytes"}, {"b", "22"}},
       {},
       {"x.bndl"},
       false,
       {{"a", "11"}, {"x.bndl", "new bytes"}}},
      {"its own name last", {{"a", "11"}, {"x.bndl", "new bytes"}}, {}, {"x.bndl"}, true, {{"a", "11"}, {"x.bndl", "new bytes"}}},
      {"its own name with a large entry, then more entries",
       {{"a", "11"}, {"x.bndl", large}, {"b", "22"}},
       {},
       {"x.bndl"},
       false,
       {{"a", "11"}, {"x.bndl", large}}},
      {"a hard link to it",
       {{"a", "11"}, {"h", "hard"}, {"b", "22"}},
       {{"out/h", "../x.bndl", true}},
       {"x.bndl", "out"},
       false,
       {{"out/", ""}, {"out/a", "11"}, {"out/h", "hard"}, {"x.bndl", "hard"}}},
      {"a hard link to it, a large entry",
       {{"a", "11"}, {"h", large}, {"b", "22"}},
       {{"out/h", "../x.bndl", true}},
       {"x.bndl", "out"},
       false,
       {{"out/", ""}, {"out/a", "11"}, {"out/h", large}, {"x.bndl", large}}},
      {"a symbolic link to it",
       {{"a", "11"}, {"s", "soft"}, {"b", "22"}},
       {{"out/s", "../x.bndl"}},
       {"x.bndl", "out"},
       false,
       {{"out/", ""}, {"out/a", "11"}, {"x.bndl", "soft"}}},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    WriteFileBytes(folder / "x.bndl", MakeBundle({.Entries = c.Entries}));
    MakeLinks(folder, c.Links);
    const auto result = RunTool("tobrel", c.Arguments, folder.Path());
    const std::string started = Banner("Tobrel v 0.1") + "Extracting: x.bndl\n";
    EXPECT_EQ(result.StandardOutput, c.Finished ? started + "Extracting finished...\n" : started) << c.What;
    EXPECT_TRUE(c.Finished ? result.StandardError.empty()
                           : IsFailureReport(result.StandardError, "EInOutError", "tobrel", ReadBeyondEndMessage))
        << c.What << ": " << result.StandardError;
    EXPECT_EQ(result.ExitCode, c.Finished ? 0 : 1) << c.What;
    EXPECT_EQ(TreeContents(folder.Path()), c.Written) << c.What;
  }
}

TEST(OverwrittenContainer, SoundBankReadsOnFromWhatItNowHolds) {
  // The second sound's file is the bank: the third sound's header is gone.
  // The second sound small, and large enough to be mapped rather than read,
  // where the system maps.
  for (const std::string& secondSound : {std::string(40, 'B'), NoisyBytes(300000)}) {
    for (const bool hard : {false, true}) {
      SCOPED_TRACE(std::to_string(secondSound.size()) + (hard ? " bytes, a hard link" : " bytes, a symbolic link"));
      const std::vector<SoundEntry> sounds = {{std::string(30, 'A')}, {secondSound}, {std::string(50, 'C')}};
      const std::string bank = MakeSoundBank({.Entries = sounds});
      const std::string firstWave = WaveFile(sounds[0]);
      const std::string secondWave = WaveFile(sounds[1]);
      TempFolder folder;
      WriteFileBytes(folder / "bank.snd", bank);
      MakeLinks(folder, {{"bank.snd1.wav", "bank.snd", hard}});
      const auto result = RunTool("miskan", {"bank.snd"}, folder.Path());
      EXPECT_EQ(result.StandardOutput, Banner("Miskan v 0.1") + "Extracting: bank.snd\n");
      EXPECT_TRUE(IsFailureReport(result.StandardError, "EInOutError", "miskan", ReadBeyondEndMessage)) << result.StandardError;
      EXPECT_EQ(result.ExitCode, 1);
      Tree written{{"bank.snd", secondWave}, {"bank.snd0.wav", firstWave}};
      if (hard) written["bank.snd1.wav"] = secondWave;
      EXPECT_EQ(TreeContents(folder.Path()), written);
    }
  }
}

TEST(OverwrittenContainer, ArchiveReadsOnFromWhatItNowHoldsWithOneThreadOrSeveral) {
  // Chunks read ahead of the writer before the archive was overwritten are
  // never written: a run with several threads reads on from what the archive
  // holds as the run with one does.
  std::string large;
  std::vector<ArchChunk> chunks;
  for (std::size_t i = 0; i < 8; ++i) {
    chunks.push_back(CompressedChunk(NoisyBytes(65536 + i).substr(i)));
    large += NoisyBytes(65536 + i).substr(i);
  }
  const ArchFileRecord first = ChunkedFile("a", chunks);

  // A stored file under the archive's name whose bytes are the archive's
  // beginning with another run of chunks in its gap, where the next file's
  // data lies: that file is read from the bytes written, not from the old.
  const std::string before = NoisyBytes(1000), after = std::string(1000, 'n');
  const std::string oldRun = ChunkRun({CompressedChunk(before, 0)}), newRun = ChunkRun({CompressedChunk(after, 0)});
  ASSERT_EQ(oldRun.size(), newRun.size());
  const auto withStoredSelf = [&](const std::string& stored, std::size_t gap) {
    const ArchFileRecord next{.Name = "b",
                              .PackMethod = 9,
                              .DataOffset = static_cast<std::int32_t>(gap),
                              .ChunkRunSize = static_cast<std::uint32_t>(oldRun.size())};
    ArchContents contents = OneFolder("", {first, StoredFile("x.arch01", stored), next});
    contents.Gap = oldRun;
    return MakeArch(contents);
  };
  const std::size_t gap = withStoredSelf("", 0).find(oldRun);
  const std::string rewritten = withStoredSelf(std::string(gap + newRun.size(), '?'), gap).substr(0, gap) + newRun;
  const std::string storedSelf = withStoredSelf(rewritten, gap);
  ASSERT_EQ(storedSelf.substr(0, gap), rewritten.substr(0, gap));

  struct Case {
    const char* What;
    std::string Archive;
    std::vector<Link> Links;
    std::vector<std::string> Arguments;
    bool Finished;
    Tree Written;
  };
  const Case cases[] = {
      {"its own name in chunks, after a file of many",
       MakeArch(OneFolder("", {first, ChunkedFile("x.arch01", chunks), ChunkedFile("c", chunks)})),
       {},
       {"x.arch01"},
       false,
       {{"a", large}, {"x.arch01", ""}}},
      {"a hard link to it in chunks, after a file of many",
       MakeArch(OneFolder("", {first, ChunkedFile("h", chunks), ChunkedFile("c", chunks)})),
       {{"out/h", "../x.arch01", true}},
       {"x.arch01", "out"},
       false,
       {{"out/", ""}, {"out/a", large}, {"out/h", ""}, {"x.arch01", ""}}},
      {"its own name stored, then a file whose data lies in what it now holds",
       storedSelf,
       {},
       {"x.arch01"},
       true,
       {{"a", large}, {"x.arch01", rewritten}, {"b", after}}},
  };
  for (const auto& c : cases) {
    const auto run = RunWithOneThreadAndSeveral(c.What, [&] {
      TempFolder folder;
      WriteFileBytes(folder / "x.arch01", c.Archive);
      MakeLinks(folder, c.Links);
      FolderRun extraction{RunTool("velkor", c.Arguments, folder.Path()), {}};
      extraction.Files = TreeContents(folder.Path());
      return extraction;
    });
    const std::string started = Banner("Velkor v 0.1") + "Extracting: x.arch01\n";
    EXPECT_EQ(run.Result.StandardOutput, c.Finished ? started + "Extracting finished...\n" : started) << c.What;
    EXPECT_TRUE(c.Finished ? run.Result.StandardError.empty()
                           : IsFailureReport(run.Result.StandardError, "EInOutError", "velkor", ReadBeyondEndMessage))
        << c.What << ": " << run.Result.StandardError;
    EXPECT_EQ(run.Result.ExitCode, c.Finished ? 0 : 1) << c.What;
    EXPECT_EQ(run.Files, c.Written) << c.What;
  }
}

} // namespace
