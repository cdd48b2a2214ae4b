#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <random>

#include "support/ConsoleText.h"
#include "support/FileTree.h"
#include "support/RunOnFiles.h"
#include "support/ThreadCounts.h"
#include "writers/ArchWriter.h"
#include "writers/SoundBankWriter.h"

// dft pack end to end: trees packed, then given back byte for byte by the
// tools and by dft extract; the same bytes whatever the threads; what
// cannot be packed named, and the container's name left as it was.

namespace {

using namespace testing_support;

const std::string Digits = RepeatedDigits();
const std::string Noise = NoisyBytes(300000); // five chunks that do not shrink

// Files of every size a run of chunks meets, in folders and at the top.
const Tree Files{{"a/b/x.txt", "hello"},
                 {"a/digits.txt", Digits + Digits + Digits},
                 {"big.bin", Noise},
                 {"empty", ""},
                 {"z\xff-raw-name", "a name that is not UTF-8"}};

// The container's bytes, and what a run of dft printed making it.
struct Packed {
  std::string Bytes;
  ProgramResult Result;
};

Packed Pack(const std::string& format, const Tree& source, const std::vector<std::string>& options = {}) {
  const TempFolder folder;
  std::filesystem::create_directory(folder / "src"); // also for an empty tree
  MakeTree(folder / "src", source);
  std::vector<std::string> arguments = {"pack", "--format", format};
  arguments.insert(arguments.end(), options.begin(), options.end());
  arguments.insert(arguments.end(), {"src", "out"});
  ProgramResult result = RunTool("dft", arguments, folder.Path());
  return {std::filesystem::exists(folder / "out") ? ReadFileBytes(folder / "out") : "", std::move(result)};
}

// A WAVE file of the sound with its chunks out of the usual order: a LIST
// chunk of extraChunk, the data, then a fmt chunk of fmtSize bytes.
std::string WaveBytes(const SoundEntry& sound, const std::string& extraChunk, std::size_t fmtSize) {
  const std::string fmt = SoundFormatBytes(sound.Format) + std::string(fmtSize - 16, '\0');
  const std::string chunks = "WAVE" + RiffChunk("LIST", extraChunk) + RiffChunk("data", sound.Data) + RiffChunk("fmt ", fmt);
  return RiffChunk("RIFF", chunks).substr(0, 8 + chunks.size());
}

// What the tool writes for the container: the files beside it.
Tree ToolTree(const std::string& tool, const std::string& name, const std::string& container) {
  const TempFolder folder;
  WriteFileBytes(folder / name, container);
  const ProgramResult result = RunTool(tool, {name}, folder.Path());
  EXPECT_EQ(result.ExitCode, 0) << tool << ": " << result.StandardError;
  Tree written = TreeContents(folder.Path());
  written.erase(name);
  return written;
}

// What dft extract writes for the container, after dft test found it clean.
Tree DftTree(const std::string& name, const std::string& container) {
  const TempFolder folder;
  WriteFileBytes(folder / name, container);
  const ProgramResult test = RunTool("dft", {"test", name}, folder.Path());
  EXPECT_EQ(test.ExitCode, 0) << test.StandardOutput << test.StandardError;
  const ProgramResult extract = RunTool("dft", {"extract", "-o", "back", name}, folder.Path());
  EXPECT_EQ(extract.ExitCode, 0) << extract.StandardError;
  return TreeContents(folder / "back");
}

TEST(DftPack, ArchivesAndBundlesGiveTheirTreesBack) {
  for (const auto& [format, tool, name] : {std::tuple{"arch01", "velkor", "out.arch01"}, {"bndl", "tobrel", "out.bndl"}}) {
    const Packed packed = Pack(format, Files, {"--chunk-size", "65536", "-v"});
    EXPECT_EQ(packed.Result.ExitCode, 0) << format;
    EXPECT_EQ(packed.Result.StandardOutput, "") << format;
    EXPECT_EQ(packed.Result.StandardError, "dft: out: 5 entries packed\n") << format;
    EXPECT_EQ(DftTree(name, packed.Bytes), WithFoldersOf(Files)) << format;
    EXPECT_EQ(ToolTree(tool, name, packed.Bytes), WithFoldersOf(Files)) << format;
    for (const unsigned threads : {1u, 4u}) {
      const ThreadsSetting setting(threads);
      EXPECT_EQ(Pack(format, Files, {"--chunk-size", "65536"}).Bytes, packed.Bytes) << format << " " << threads;
    }
  }
}

// Random trees (seeded, so that a failure repeats): names of any bytes a
// file system takes, sizes from empty to several chunks, folders a few
// levels deep; each packs and extracts back as it was, as either format.
TEST(DftPack, RandomTreesComeBackAsTheyWere) {
  std::mt19937 random(20261218);
  const auto pick = [&](std::uint32_t below) { return std::uniform_int_distribution<std::uint32_t>(0, below - 1)(random); };
  const auto randomName = [&] {
    std::string made;
    for (std::uint32_t length = 1 + pick(12); made.size() < length;) {
      const char byte = static_cast<char>(1 + pick(255));
      if (byte != '/' && byte != '\\') made += byte;
    }
    return made == "." || made == ".." ? made + "_" : made;
  };
  for (int round = 0; round < 8; ++round) {
    Tree files;
    std::vector<std::string> folders{""};
    for (std::uint32_t count = pick(12); files.size() < count;) {
      std::string path = folders[pick(static_cast<std::uint32_t>(folders.size()))] + randomName();
      if (pick(4) == 0) {
        folders.push_back(path + "/");
        continue;
      }
      // A name that is a file's cannot be a folder's too.
      const bool clashes = std::any_of(files.begin(), files.end(), [&](const auto& file) {
        return file.first.starts_with(path + "/") || path.starts_with(file.first + "/");
      });
      // Bytes that do not shrink, then bytes that do: chunks of both kinds.
      if (!clashes) files[path] = NoisyBytes(pick(3 * 4096)) + Digits.substr(0, pick(9000));
    }
    for (const auto& [format, name] : {std::pair{"arch01", "out.arch01"}, {"bndl", "out.bndl"}}) {
      const Packed packed = Pack(format, files, {"--chunk-size", "4096"});
      ASSERT_EQ(packed.Result.ExitCode, 0) << format << " " << round << ": " << packed.Result.StandardError;
      EXPECT_EQ(DftTree(name, packed.Bytes), WithFoldersOf(files)) << format << " " << round;
    }
  }
}

// --dry-run prints what each file becomes and writes nothing.
TEST(DftPack, ADryRunPrintsThePlanAndWritesNothing) {
  const auto [result, after] =
      RunInTree("dft", Below("src/", Files), {"pack", "--format", "bndl", "--dry-run", "-v", "src", "out"});
  EXPECT_EQ(result.StandardOutput,
            Lines({"add a/b/x.txt", "add a/digits.txt", "add big.bin", "add empty", "add z\\xFF-raw-name"}));
  EXPECT_EQ(result.StandardError, "dft: out: 5 entries to pack\n");
  EXPECT_EQ(result.ExitCode, 0);
  EXPECT_EQ(after, WithFoldersOf(Below("src/", Files)));
}

// Entries matched by --store are stored; the others chunked.
TEST(DftPack, StorePatternsKeepEntriesAsTheyAre) {
  const Packed packed = Pack("arch01", Files, {"--store", "*.bin", "--store", "a/b"});
  ASSERT_EQ(packed.Result.ExitCode, 0) << packed.Result.StandardError;
  const TempFolder folder;
  WriteFileBytes(folder / "out.arch01", packed.Bytes);
  const ProgramResult list = RunTool("dft", {"list", "out.arch01"}, folder.Path());
  for (const auto& [path, kind] : {std::pair{"a/b/x.txt", "stored"}, {"big.bin", "stored"}, {"a/digits.txt", "chunked"}}) {
    const auto lines = SplitLines(list.StandardOutput);
    EXPECT_TRUE(
        std::any_of(lines.begin(), lines.end(),
                    [&](const std::string& line) { return line.starts_with(kind) && line.ends_with(std::string("  ") + path); }))
        << path << "\n"
        << list.StandardOutput;
  }
  EXPECT_EQ(DftTree("out.arch01", packed.Bytes), WithFoldersOf(Files));
}

// The WAVE files directly in the folder, in natural order of their names,
// whatever their chunks: the bank gives the sounds back as the tools write
// them.
TEST(DftPack, BanksTakeTheirWaveFilesInNaturalOrder) {
  std::vector<SoundEntry> sounds;
  for (unsigned i = 0; i < 4; ++i)
    sounds.push_back({.Data = std::string(30 + i, static_cast<char>('a' + i)),
                      .Format = {.Channels = static_cast<std::uint16_t>(1 + i % 2), .SampleRate = 22050 + i}});
  const Tree source{{"v0.wav", WaveBytes(sounds[0], "odd", 16)},
                    {"v10.wav", WaveBytes(sounds[3], "", 40)},
                    {"v2.wav", WaveBytes(sounds[2], "info", 18)},
                    {"v1.WAV", WaveBytes(sounds[1], "x", 16)},
                    {"notes.txt", "not a sound"},
                    {"sub/v3.wav", WaveBytes(sounds[0], "", 16)}};
  // A pipe that is no sound is not looked at.
  const TempFolder folder;
  MakeTree(folder / "src", source);
  ASSERT_EQ(::mkfifo((folder / "src" / "pipe").c_str(), 0600), 0);
  const ProgramResult result = RunTool("dft", {"pack", "--format", "bank", "src", "out"}, folder.Path());
  const Packed packed{ReadFileBytes(folder / "out"), result};
  ASSERT_EQ(packed.Result.ExitCode, 0) << packed.Result.StandardError;
  EXPECT_EQ(packed.Result.StandardError, "");
  Tree expected;
  for (std::size_t i = 0; i < sounds.size(); ++i)
    expected["voices.snd" + std::to_string(i) + ".wav"] = WaveFile(sounds[i]);
  EXPECT_EQ(ToolTree("miskan", "voices.snd", packed.Bytes), expected);
}

// Each refusal names the file, ends with 2 and leaves what the container's
// name held as it was, with no temporary file beside it; a symbolic link is
// named and left out, and the rest packed.
TEST(DftPack, WhatCannotBePackedIsNamedAndTheOldContainerStays) {
  const struct {
    std::string What;
    std::string Format;
    Tree Source;
    std::string Message;
  } refusals[] = {
      {"a backslash in a name",
       "bndl",
       {{"a\\b", "x"}},
       "dft: src/a\\b: its name holds a \\, which the formats read as a separator"},
      {"a sound of 10 bytes",
       "bank",
       {{"v.wav", WaveBytes({.Data = "0123456789"}, "", 16)}},
       "dft: src/v.wav: a bank holds sounds of 24 bytes to 4 GiB, not 10"},
      {"not a WAVE file",
       "bank",
       {{"v.wav", std::string(30, 'w')}},
       "dft: src/v.wav: not a WAVE file: it does not begin with RIFF and WAVE"},
  };
  for (const auto& refusal : refusals) {
    const TempFolder folder;
    MakeTree(folder / "src", refusal.Source);
    WriteFileBytes(folder / "out", "old");
    const ProgramResult result = RunTool("dft", {"pack", "--format", refusal.Format, "src", "out"}, folder.Path());
    EXPECT_EQ(result.ExitCode, 2) << refusal.What;
    EXPECT_EQ(result.StandardError, refusal.Message + "\n") << refusal.What;
    EXPECT_EQ(TreeContents(folder.Path()), With(Below("src/", refusal.Source), {{"out", "old"}})) << refusal.What;
  }

  const TempFolder folder;
  MakeTree(folder / "src", {{"real", "1"}});
  ASSERT_EQ(::mkfifo((folder / "src" / "pipe").c_str(), 0600), 0);
  const ProgramResult special = RunTool("dft", {"pack", "--format", "bndl", "src", "out"}, folder.Path());
  EXPECT_EQ(special.ExitCode, 2);
  EXPECT_EQ(special.StandardError, "dft: src/pipe: not a regular file\n");
  EXPECT_FALSE(std::filesystem::exists(folder / "out"));
  std::filesystem::remove(folder / "src" / "pipe");
  // A device, reached through a link that is followed.
  std::filesystem::create_symlink("/dev/null", folder / "src" / "device");
  const ProgramResult device = RunTool("dft", {"pack", "--format", "arch01", "--dereference", "src", "out"}, folder.Path());
  EXPECT_EQ(device.ExitCode, 2);
  EXPECT_EQ(device.StandardError, "dft: src/device: not a regular file\n");
  EXPECT_FALSE(std::filesystem::exists(folder / "out"));
  std::filesystem::remove(folder / "src" / "device");

  std::filesystem::create_symlink("real", folder / "src" / "link");
  const ProgramResult linked = RunTool("dft", {"pack", "--format", "bndl", "src", "out"}, folder.Path());
  EXPECT_EQ(linked.ExitCode, 1);
  EXPECT_EQ(linked.StandardError, "dft: src/link: a symbolic link, left out (--dereference follows it)\n");
  EXPECT_EQ(DftTree("out.bndl", ReadFileBytes(folder / "out")), (Tree{{"real", "1"}}));
  const ProgramResult followed = RunTool("dft", {"pack", "--format", "bndl", "--dereference", "src", "out"}, folder.Path());
  EXPECT_EQ(followed.ExitCode, 0) << followed.StandardError;
  EXPECT_EQ(DftTree("out.bndl", ReadFileBytes(folder / "out")), (Tree{{"link", "1"}, {"real", "1"}}));

  const ProgramResult missing = RunTool("dft", {"pack", "--format", "bndl", "none", "out"}, folder.Path());
  EXPECT_EQ(missing.ExitCode, 2);
  EXPECT_EQ(missing.StandardError, "dft: none: not a folder\n");
}

// A file the formats cannot hold, and one whose bytes run past the size the
// system gives it (a file of /proc, sized 0), are refused by name with 2,
// with one thread and several alike, and what the container's name held
// stays, with nothing beside it. The large file is a hole: it costs no disk,
// and nothing of it is read.
TEST(DftPack, FilesBeyondTheFormatsOrTheirOwnSizeAreRefusedByName) {
  const auto large = [](const std::filesystem::path& source) {
    WriteFileBytes(source / "big", "");
    std::filesystem::resize_file(source / "big", std::uint64_t{3} << 30);
  };
  const auto sizedZero = [](const std::filesystem::path& source) {
    std::filesystem::create_symlink("/proc/version", source / "v");
  };
  const std::string beyond = "dft: src/big: the container would reach 2 GiB, beyond its format's positions";
  const std::string unlike = "dft: src/v: its size changed while it was read";
  const struct {
    std::string What;
    std::vector<std::string> Options;
    std::function<void(const std::filesystem::path&)> Make;
    std::string Message;
  } refusals[] = {
      {"a bundle entry of 3 GiB", {"--format", "bndl"}, large, beyond},
      {"a stored archive entry of 3 GiB", {"--format", "arch01", "--store", "*"}, large, beyond},
      {"a bundle entry sized 0 that is not", {"--format", "bndl", "--dereference"}, sizedZero, unlike},
      {"an archive entry sized 0 that is not", {"--format", "arch01", "--dereference"}, sizedZero, unlike},
  };
  if (!std::filesystem::exists("/proc/version")) GTEST_SKIP() << "no /proc/version: no file that lies about its size";
  for (const auto& refusal : refusals) {
    for (const unsigned threads : {1U, SeveralThreads[0], SeveralThreads[1]}) {
      const std::string what = refusal.What + ", " + std::to_string(threads) + " threads";
      const ThreadsSetting setting(threads);
      const TempFolder folder;
      MakeTree(folder / "src", {{"a", "small"}});
      refusal.Make(folder / "src");
      WriteFileBytes(folder / "out", "old");
      std::vector<std::string> arguments{"pack"};
      arguments.insert(arguments.end(), refusal.Options.begin(), refusal.Options.end());
      arguments.insert(arguments.end(), {"src", "out"});
      const ProgramResult result = RunTool("dft", arguments, folder.Path());
      EXPECT_EQ(result.ExitCode, 2) << what;
      EXPECT_EQ(result.StandardError, refusal.Message + "\n") << what;
      EXPECT_EQ(ReadFileBytes(folder / "out"), "old") << what;
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 2) << what << ": a file beside out";
    }
  }
}

} // namespace
