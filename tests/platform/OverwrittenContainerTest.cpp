#include <filesystem>
#include <gtest/gtest.h>

#include "support/ConsoleText.h"
#include "support/FileTree.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"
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
  const Case cases[] = {
      {"its own name, then more entries",
       {{"a", "11"}, {"x.bndl", "new bytes"}, {"b", "22"}},
       {},
       {"x.bndl"},
       false,
       {{"a", "11"}, {"x.bndl", "new bytes"}}},
      {"its own name last", {{"a", "11"}, {"x.bndl", "new bytes"}}, {}, {"x.bndl"}, true, {{"a", "11"}, {"x.bndl", "new bytes"}}},
      {"a hard link to it",
       {{"a", "11"}, {"h", "hard"}, {"b", "22"}},
       {{"out/h", "../x.bndl", true}},
       {"x.bndl", "out"},
       false,
       {{"out/", ""}, {"out/a", "11"}, {"out/h", "hard"}, {"x.bndl", "hard"}}},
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
  const std::vector<SoundEntry> sounds = {{std::string(30, 'A')}, {std::string(40, 'B')}, {std::string(50, 'C')}};
  const std::string bank = MakeSoundBank({.Entries = sounds});
  const std::string firstWave = WaveFile(sounds[0]);
  const std::string secondWave = WaveFile(sounds[1]);

  // The second sound's file is the bank: the third sound's header is gone.
  for (const bool hard : {false, true}) {
    TempFolder folder;
    WriteFileBytes(folder / "bank.snd", bank);
    MakeLinks(folder, {{"bank.snd1.wav", "bank.snd", hard}});
    const auto result = RunTool("miskan", {"bank.snd"}, folder.Path());
    EXPECT_EQ(result.StandardOutput, Banner("Miskan v 0.1") + "Extracting: bank.snd\n") << hard;
    EXPECT_TRUE(IsFailureReport(result.StandardError, "EInOutError", "miskan", ReadBeyondEndMessage)) << result.StandardError;
    EXPECT_EQ(result.ExitCode, 1) << hard;
    Tree written{{"bank.snd", secondWave}, {"bank.snd0.wav", firstWave}};
    if (hard) written["bank.snd1.wav"] = secondWave;
    EXPECT_EQ(TreeContents(folder.Path()), written) << hard;
  }
}

} // namespace
