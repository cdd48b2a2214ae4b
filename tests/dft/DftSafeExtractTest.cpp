#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>

#include "support/ConsoleText.h"
#include "support/FaultScenarios.h"
#include "support/FileTree.h"
#include "support/ProgressDrawings.h"
#include "support/RunOnFiles.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"
#include "support/posix/StartedProgram.h"
#include "writers/ArchWriter.h"
#include "writers/BundleWriter.h"
#include "writers/DamagedStreams.h"
#include "writers/SoundBankWriter.h"

// dft extract writes safely by default: it never overwrites the container it
// reads, writes nothing through a symbolic link below its output folder
// unless told to follow them, and leaves no half-written file after an
// interrupt, a failed write or a full disk, nor a file for an entry of which
// nothing could be read. Each case checks standard output, standard error,
// the exit code and everything left on disk.

namespace {

using namespace testing_support;

void ExpectRun(const std::string& what, const ProgramResult& result, const std::vector<std::string>& errors, int exitCode) {
  EXPECT_EQ(result.StandardOutput, "") << what;
  EXPECT_EQ(result.StandardError, Lines(errors)) << what;
  EXPECT_EQ(result.ExitCode, exitCode) << what;
}

TEST(DftSafeExtract, TheContainerBeingReadIsNeverOverwritten) {
  // Each container holds an entry whose file would be the container itself:
  // under its own name, a hard link to it, or a symbolic link to it. That
  // entry alone is refused; the entries around it are written.
  enum class Name { Own, HardLink, SymbolicLink };
  const auto bundle = [](const std::string& name) { return MakeBundle({.Entries = {{"a", "A"}, {name, "over"}, {"z", "Z"}}}); };
  const auto archive = [](const std::string& name) {
    return MakeArch(OneFolder("", {StoredFile("a", "A"), StoredFile(name, "over"), StoredFile("z", "Z")}));
  };
  const struct {
    std::string Container;
    std::string (*Make)(const std::string& name);
    Name Way;
    std::vector<std::string> Options;
  } cases[] = {
      {"c.bndl", bundle, Name::Own, {}},
      {"c.bndl", bundle, Name::HardLink, {}},
      {"c.bndl", bundle, Name::SymbolicLink, {}},
      {"c.bndl", bundle, Name::SymbolicLink, {"--follow-links"}},
      {"c.arch01", archive, Name::Own, {}},
      {"c.arch01", archive, Name::HardLink, {}},
      {"c.arch01", archive, Name::SymbolicLink, {}},
      {"c.arch01", archive, Name::SymbolicLink, {"--follow-links"}},
  };
  for (const auto& [container, make, way, options] : cases) {
    const std::string name = way == Name::Own ? container : way == Name::HardLink ? "hard" : "symbolic";
    const std::string what = container + " as " + name + (options.empty() ? "" : " " + options[0]);
    const TempFolder folder;
    const std::string bytes = make(name);
    WriteFileBytes(folder / container, bytes);
    if (way == Name::HardLink) std::filesystem::create_hard_link(folder / container, folder / name);
    if (way == Name::SymbolicLink) std::filesystem::create_symlink(container, folder / name);
    std::vector<std::string> arguments{"extract", "-v"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back(container);
    ExpectRun(what, RunTool("dft", arguments, folder.Path()),
              {"dft: " + container + ": " + name + ": refused: would overwrite the container being read",
               ExtractSummary(container, 2, 0, 1, 0, 0)},
              1);
    Tree after{{container, bytes}, {"a", "A"}, {"z", "Z"}};
    if (way == Name::HardLink) after[name] = bytes;
    EXPECT_EQ(TreeContents(folder.Path()), after) << what;
    const std::map<std::string, std::string> links{{name, container}};
    EXPECT_EQ(SymbolicLinks(folder.Path()), way == Name::SymbolicLink ? links : decltype(links){}) << what;
  }
  // A sound's file that is a hard link to its bank.
  const TempFolder folder;
  const std::string bank = MakeSoundBank({.Entries = {{std::string(30, 'a')}, {std::string(30, 'b')}}});
  WriteFileBytes(folder / "v", bank);
  std::filesystem::create_hard_link(folder / "v", folder / "v0.wav");
  ExpectRun("a bank", RunTool("dft", {"extract", "v"}, folder.Path()),
            {"dft: v: v0.wav: refused: would overwrite the container being read"}, 1);
  EXPECT_EQ(TreeContents(folder.Path()), (Tree{{"v", bank}, {"v0.wav", bank}, {"v1.wav", WaveFile({std::string(30, 'b')})}}));
}

TEST(DftSafeExtract, SymbolicLinksBelowTheOutputFolderAreFollowedOnlyWhenAsked) {
  // out/ok.txt links to a file outside, out/docs to a folder outside, and
  // linked/ is the output folder under another name: the user's to choose.
  // (The trees show a link to a file as the file it leads to.)
  const std::string bundle =
      MakeBundle({.Entries = {{"ok.txt", "new"}, {"docs\\a.txt", "a"}, {"docs\\sub\\b", "b"}, {"plain", "p"}}});
  // An archive's folder, and a folder inside an archive's file name, may be
  // links as well; a record that is skipped would still make its folder.
  const std::string archive = MakeArch({.Folders = {{.Name = "docs", .Files = {StoredFile("c", "c")}},
                                                    {.Name = "", .Files = {StoredFile("docs\\d", "d"), StoredFile("e", "e")}},
                                                    {.Name = "docs\\skip", .Files = {{.Name = "p", .PackMethod = 8}}}}});
  const Tree before{{"x.bndl", bundle}, {"y.arch01", archive}, {"outside/target", "target"}};
  const std::map<std::string, std::string> links{
      {"out/ok.txt", "../outside/target"}, {"out/docs", "../outside"}, {"linked", "out"}};
  const std::vector<std::string> refusals{"dft: x.bndl: docs/a.txt: refused: path goes through a symbolic link",
                                          "dft: x.bndl: docs/sub/b: refused: path goes through a symbolic link",
                                          "dft: y.arch01: docs/c: refused: path goes through a symbolic link",
                                          "dft: y.arch01: docs/d: refused: path goes through a symbolic link",
                                          "dft: y.arch01: docs/skip/p: refused: path goes through a symbolic link"};
  const Tree notFollowed = With(before, {{"out/", ""}, {"out/ok.txt", "new"}, {"out/plain", "p"}, {"out/e", "e"}});
  const struct {
    std::string What;
    std::vector<std::string> Options;
    std::vector<std::string> Errors;
    int ExitCode;
    Tree After;
    std::map<std::string, std::string> LinksAfter;
  } cases[] = {
      {"the default", {"-o", "out"}, refusals, 1, notFollowed, {{"out/docs", "../outside"}, {"linked", "out"}}},
      {"a linked output folder", {"-o", "linked"}, refusals, 1, notFollowed, {{"out/docs", "../outside"}, {"linked", "out"}}},
      {"--skip-existing keeps a link, unfollowed",
       {"--skip-existing", "-o", "out"},
       refusals,
       1,
       With(before, {{"out/", ""}, {"out/plain", "p"}, {"out/e", "e"}}),
       links},
      {"--follow-links",
       {"--follow-links", "-o", "out"},
       {},
       0,
       With(before, {{"out/", ""},
                     {"out/plain", "p"},
                     {"out/e", "e"},
                     {"outside/", ""},
                     {"outside/target", "new"},
                     {"outside/a.txt", "a"},
                     {"outside/sub/", ""},
                     {"outside/sub/b", "b"},
                     {"outside/c", "c"},
                     {"outside/d", "d"},
                     {"outside/skip/", ""}}),
       links},
  };
  for (const auto& [what, options, errors, exitCode, after, linksAfter] : cases) {
    const TempFolder folder;
    MakeTree(folder.Path(), before);
    std::filesystem::create_directory(folder / "out");
    for (const auto& [link, target] : links)
      std::filesystem::create_symlink(target, folder / link);
    std::vector<std::string> arguments{"extract"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.insert(arguments.end(), {"x.bndl", "y.arch01"});
    ExpectRun(what, RunTool("dft", arguments, folder.Path()), errors, exitCode);
    EXPECT_EQ(TreeContents(folder.Path()), WithFoldersOf(after)) << what;
    EXPECT_EQ(SymbolicLinks(folder.Path()), linksAfter) << what;
  }
}

// The large entry of the interrupted runs, held as a hole.
constexpr std::uint32_t LargeEntry = 64 << 20;

std::uintmax_t BytesBelow(const std::filesystem::path& folder) {
  std::uintmax_t bytes = 0;
  std::error_code gone; // a file may be renamed or removed while it is looked at
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, gone))
    if (entry.is_regular_file(gone)) bytes += entry.file_size(gone);
  return bytes;
}

std::uintmax_t BytesOf(const Tree& files) {
  std::uintmax_t bytes = 0;
  for (const auto& [path, contents] : files)
    bytes += contents.size();
  return bytes;
}

// Starts dft extract on the scenario's container in folder, waits until it
// writes the large last entry, and stops it there with SIGSTOP, a signal it
// cannot take. The test waits for bytes on disk, not for a time; the rare
// run that wrote the whole entry before the stop is made again.
std::unique_ptr<StartedProgram> StoppedHalfway(const FaultScenario& scenario, const TempFolder& folder, const Tree& before) {
  const std::uintmax_t begun = BytesOf(before) + BytesOf(scenario.FirstOutputs);
  for (int attempt = 0; attempt < 5; ++attempt) {
    std::filesystem::remove_all(folder / "out");
    MakeTree(folder.Path(), before);
    auto program = std::make_unique<StartedProgram>(
        std::vector<std::string>{ToolPath("dft"), "extract", "-v", "--progress", "-o", "out", scenario.Container}, folder.Path());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (BytesBelow(folder / "out") <= begun && std::chrono::steady_clock::now() < deadline) {
    }
    program->Signal(SIGSTOP);
    if (BytesBelow(folder / "out") < begun + LargeEntry) return program;
  }
  ADD_FAILURE() << scenario.Container << ": the large entry was written whole before every stop";
  return nullptr;
}

TEST(DftSafeExtract, AnInterruptLeavesNoHalfFileWipesTheLineAndEndsTheRunByItsSignal) {
  const struct {
    FaultScenario Scenario;
    int Signal;
    bool OlderFile; // a file of the large entry's name is there before
  } cases[] = {
      {BundleScenario(LargeEntry), SIGINT, false},      {BundleScenario(LargeEntry), SIGTERM, false},
      {BundleScenario(LargeEntry), SIGHUP, false},      {BundleScenario(LargeEntry), SIGINT, true},
      {ChunkedArchScenario(LargeEntry), SIGINT, false},
  };
  for (const auto& [scenario, signal, olderFile] : cases) {
    const std::string what = scenario.Container + ", " + strsignal(signal) + (olderFile ? ", over an older file" : "");
    const TempFolder folder;
    PutContainer(scenario, folder / scenario.Container);
    Tree before{{"out/", ""}};
    if (olderFile) before["out/" + scenario.LastOutput] = "older";
    const auto program = StoppedHalfway(scenario, folder, before);
    if (!program) continue;
    program->Signal(signal);
    program->Signal(SIGCONT);
    const auto ending = program->Wait();
    EXPECT_EQ(ending.Signal, signal) << what;
    EXPECT_EQ(ending.Result.ExitCode, 128 + signal) << what;
    EXPECT_EQ(ending.Result.StandardOutput, "") << what;
    const ProgressDrawings error = TakeApart(ending.Result.StandardError);
    EXPECT_FALSE(error.Drawn.empty()) << what;
    EXPECT_FALSE(error.LeftDrawn) << what;
    EXPECT_FALSE(error.MessageOverALine) << what;
    EXPECT_EQ(error.Messages, Lines({"dft: " + scenario.Container + ": " + scenario.LastOutput + ": interrupted: not written",
                                     ExtractSummary(scenario.Container, 2, 0, 0, 0, 0)}))
        << what;
    EXPECT_EQ(OutputsBeside(scenario, folder.Path(), folder / scenario.Container),
              With(before, Below("out/", scenario.FirstOutputs)))
        << what;
  }
}

// In a mount namespace of its own, the shell mounts a file system of 64 KiB
// on full/ and runs dft ($0) on the container ($1) with full/ as the output
// folder, where an older file of the last entry's name ($2) may wait. What
// the file system holds is copied to kept/ before it goes with the namespace.
const std::string OnAFullFileSystem = R"(mount -t tmpfs -o size=64k tmpfs full || exit 125
if [ -n "$2" ]; then printf older > full/"$2"; fi
"$0" extract -v -o full "$1"; code=$?
cp -R full/. kept && exit $code)";

TEST(DftSafeExtract, AFullDiskLeavesNoPartialFile) {
  if (const std::string refused = PrivateMountRefused(); !refused.empty()) GTEST_SKIP() << refused;
  // The last entry of each container fills the disk; with an older file of
  // its name there, that file stays as it was.
  std::vector<FaultScenario> scenarios = AllScenarios(256 * 1024);
  scenarios.push_back(ChunkedArchScenario(256 * 1024));
  for (const auto& scenario : scenarios) {
    for (const bool olderFile : {false, true}) {
      const std::string what = scenario.Container + (scenario.DataInHead ? " in chunks" : "") + (olderFile ? ", older file" : "");
      const TempFolder folder;
      PutContainer(scenario, folder / scenario.Container);
      std::filesystem::create_directory(folder / "full");
      std::filesystem::create_directory(folder / "kept");
      const auto result = RunCommand({"unshare", "-m", "sh", "-c", OnAFullFileSystem, ToolPath("dft"), scenario.Container,
                                      olderFile ? scenario.LastOutput : ""},
                                     folder.Path());
      ExpectRun(what, result,
                {"dft: " + scenario.Container + ": " + scenario.LastOutput + ": cannot write full/" + scenario.LastOutput +
                     ": Disk full.",
                 ExtractSummary(scenario.Container, 2, 0, 0, 0, 1)},
                2);
      Tree kept = scenario.FirstOutputs;
      if (olderFile) kept[scenario.LastOutput] = "older";
      EXPECT_EQ(OutputsBeside(scenario, folder / "kept", folder / scenario.Container), kept) << what;
    }
  }
}

TEST(DftSafeExtract, AnEntryOfWhichNothingCouldBeReadGetsNoFile) {
  // The archive ends right after the first entry's data: the data of every
  // entry after it lies beyond the end.
  const std::string archive =
      MakeArch(OneFolder("d", {StoredFile("before", "BEFORE"), ChunkedFile("raw", {RawChunk("one")}),
                               ChunkedFile("packed", {CompressedChunk(RepeatedDigits())}), StoredFile("after", "a")}));
  const Tree files{{"cut.arch01", archive.substr(0, archive.find("BEFORE") + 6)}};
  const auto [result, after] = RunInTree("dft", files, {"extract", "-v", "-o", "out", "cut.arch01"});
  ExpectRun("a cut archive", result,
            {"dft: cut.arch01: d/raw: cut short by the end of the file in chunk 0",
             "dft: cut.arch01: d/packed: cut short by the end of the file in chunk 0",
             "dft: cut.arch01: d/after: cut short by the end of the file", ExtractSummary("cut.arch01", 1, 0, 0, 3, 0)},
            1);
  EXPECT_EQ(after, WithFoldersOf(With(files, {{"out/d/before", "BEFORE"}})));
}

TEST(DftSafeExtract, DiscardDamagedLeavesOutTheFilesOfDamagedEntries) {
  const DamagedStream damaged = DamagedStreams(NoisyBytes(3000), RepeatedDigits()).front();
  const std::string archive = MakeArch(
      OneFolder("d", {StoredFile("whole", "w"), ChunkedFile("damaged", {RawChunk("ok"), DeclaredChunk(damaged.Stream, 4000)}),
                      ChunkedFile("cut", {RawChunk("kept"), RawChunk("cut here")})}));
  // An older file of a damaged entry's name is replaced by what could be
  // recovered, or, with --discard-damaged, stays as it was.
  const Tree files{{"f.arch01", archive.substr(0, archive.find("cut here") + 3)}, {"out/d/damaged", "older"}};
  const std::vector<std::string> problems{"dft: f.arch01: d/damaged: damaged compressed chunk 1 at offset " +
                                              std::to_string(archive.find("okpp") + 4) + ": " +
                                              std::to_string(damaged.Yield.size()) + " bytes came out, 4000 declared",
                                          "dft: f.arch01: d/cut: cut short by the end of the file in chunk 1"};
  const struct {
    std::vector<std::string> Options;
    Tree After;
  } cases[] = {
      {{}, With(files, {{"out/d/whole", "w"}, {"out/d/damaged", "ok" + damaged.Yield}, {"out/d/cut", "kept"}})},
      {{"--discard-damaged"}, With(files, {{"out/d/whole", "w"}})},
  };
  for (const auto& [options, expected] : cases) {
    std::vector<std::string> arguments{"extract", "-o", "out", "f.arch01"};
    arguments.insert(arguments.begin() + 1, options.begin(), options.end());
    const auto [result, after] = RunInTree("dft", files, arguments);
    ExpectRun(options.empty() ? "the default" : options[0], result, problems, 1);
    EXPECT_EQ(after, WithFoldersOf(expected)) << (options.empty() ? "the default" : options[0]);
  }
}

} // namespace
