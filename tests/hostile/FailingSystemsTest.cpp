#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

#include "support/ConsoleText.h"
#include "support/FaultScenarios.h"
#include "support/FileTree.h"
#include "support/RunProgram.h"
#include "support/Sanitizers.h"
#include "support/TempFolder.h"
#include "support/ThreadCounts.h"
#include "writers/ArchWriter.h"
#include "writers/BundleWriter.h"
#include "writers/SoundBankWriter.h"

// Real faults of the system under the real programs: a full file system, a
// folder the user may not write, an address space too small, too few file
// handles, a zlib without memory for a stream, and standard output that
// cannot be written. Each run must end in the failure report and exit code 1,
// with the files written before the fault intact. A fault that this machine
// cannot make skips its test and says why. An entry larger than the address
// space is no fault: it takes no memory of its size.

namespace {

using namespace testing_support;

// The user "nobody" on most systems.
constexpr unsigned UnprivilegedId = 65534;
const std::string Unprivileged = std::to_string(UnprivilegedId);
// Folders that every user may enter and list, and only their owner write.
constexpr auto OpenToAll = std::filesystem::perms(0755);

// Checks that the run on the container at containerPath ended with the
// failure report of the class and message, right after the container's first
// line, and exit code 1.
void ExpectReport(const ProgramResult& result, const FaultScenario& scenario, const std::string& containerPath,
                  const std::string& className, const std::string& message) {
  EXPECT_EQ(result.StandardOutput, Banner(scenario.Title) + "Extracting: " + containerPath + "\n") << scenario.Program;
  EXPECT_TRUE(IsFailureReport(result.StandardError, className, scenario.Program, message))
      << scenario.Program << ": " << result.StandardError;
  EXPECT_EQ(result.ExitCode, 1) << scenario.Program;
}

// Checks what a run that a fault ended left: the outputs of a run without the
// fault, but for the last one, which is missing or, when the fault cut it
// short, a proper beginning of itself.
void ExpectWrittenBeforeTheFault(Tree written, Tree reference, const FaultScenario& scenario, bool lastCut) {
  const std::string whole = reference[scenario.LastOutput];
  reference.erase(scenario.LastOutput);
  if (lastCut) {
    const auto cut = written.find(scenario.LastOutput);
    ASSERT_NE(cut, written.end()) << scenario.Program << ": the last file is missing";
    EXPECT_LT(cut->second.size(), whole.size()) << scenario.Program;
    EXPECT_TRUE(whole.starts_with(cut->second)) << scenario.Program << ": the last file is not a beginning of itself";
    written.erase(cut);
  }
  EXPECT_EQ(written, reference) << scenario.Program;
}

// Empty when the machine can mount a file system in a mount namespace of a
// process's own; otherwise why not.
std::string PrivateMountRefused() {
  TempFolder folder;
  const auto probe = RunCommand({"unshare", "-m", "sh", "-c", "mount -t tmpfs -o size=64k tmpfs \"$0\"", "."}, folder.Path());
  return probe.ExitCode == 0 ? "" : "cannot mount a file system in a private mount namespace: " + probe.StandardError;
}

std::vector<std::string> AsUnprivilegedUser(std::vector<std::string> commandLine) {
  commandLine.insert(commandLine.begin(), {"setpriv", "--reuid=" + Unprivileged, "--regid=" + Unprivileged, "--clear-groups"});
  return commandLine;
}

// Empty when programs can be run as an unprivileged user; otherwise why not.
std::string UnprivilegedRunRefused() {
  const auto probe = RunCommand(AsUnprivilegedUser({"true"}), "/");
  return probe.ExitCode == 0 ? "" : "cannot run programs as user " + Unprivileged + ": " + probe.StandardError;
}

// Runs the scenario's tool on its container in folder, under a limit that the
// shell's ulimit sets ("-v 1024": an address space of 1 MiB).
ProgramResult RunLimited(const std::string& limit, const FaultScenario& scenario, const std::filesystem::path& folder) {
  return RunCommand({"sh", "-c", "ulimit " + limit + " && exec \"$0\" \"$1\"", ToolPath(scenario.Program), scenario.Container},
                    folder);
}

// In a mount namespace of its own, the shell mounts a file system of 64 KiB
// on full/, links the container into it and runs the tool ($0) on the link,
// so that the outputs land beside it. What they hold is copied to kept/
// before the file system goes with the namespace.
const std::string OnAFullFileSystem = R"(mount -t tmpfs -o size=64k tmpfs full && ln -s ../"$1" full/"$1" || exit 125
"$0" full/"$1"; code=$?
rm full/"$1" && cp -R full/. kept && exit $code)";

// Runs the scenario's tool on its container on a full file system of its own
// (see OnAFullFileSystem): what it printed, and what the file system held.
FolderRun RunOnAFullFileSystem(const FaultScenario& scenario) {
  TempFolder folder;
  PutContainer(scenario, folder / scenario.Container);
  std::filesystem::create_directory(folder / "full");
  std::filesystem::create_directory(folder / "kept");
  FolderRun run{
      RunCommand({"unshare", "-m", "sh", "-c", OnAFullFileSystem, ToolPath(scenario.Program), scenario.Container}, folder.Path()),
      {}};
  EXPECT_TRUE(std::filesystem::is_empty(folder / "full")) << "the full file system was not the run's own";
  run.Files = OutputsBeside(scenario, folder / "kept", folder / scenario.Container);
  return run;
}

TEST(FailingSystems, AFullFileSystemIsADiskFull) {
  if (const std::string refused = PrivateMountRefused(); !refused.empty()) GTEST_SKIP() << refused;
  // The last archive fills the disk while the chunks after the one being
  // written are inflated ahead: with one thread and several alike, at the
  // same byte.
  auto scenarios = AllScenarios(256 * 1024);
  scenarios.push_back(ChunkedArchScenario(256 * 1024));
  for (const auto& scenario : scenarios) {
    const std::string what = scenario.Program + (scenario.DataInHead ? ", in chunks" : "");
    const auto run = RunWithOneThreadAndSeveral(what, [&] { return RunOnAFullFileSystem(scenario); });
    ExpectReport(run.Result, scenario, "full/" + scenario.Container, "EInOutError", "Disk full.");
    ExpectWrittenBeforeTheFault(run.Files, ReferenceOutputs(scenario), scenario, true);
  }
}

// In a mount namespace of its own, mounts a file system of 64 KiB on full/
// below folder, runs put and then pack, a shell line that runs dft as "$0",
// and checks that pack ended as a write of out that failed (exit status 2)
// and left kept on the file system, and nothing else.
void ExpectAFullDisk(const std::string& what, const std::filesystem::path& folder, const std::string& put,
                     const std::string& pack, const std::string& out, const Tree& kept) {
  std::filesystem::remove_all(folder / "kept");
  std::filesystem::create_directories(folder / "full");
  std::filesystem::create_directories(folder / "kept");
  const std::string script =
      "mount -t tmpfs -o size=64k tmpfs full && " + put + " || exit 125\n" + pack + "; code=$?\ncp -R full/. kept && exit $code";
  const auto run = RunCommand({"unshare", "-m", "sh", "-c", script, ToolPath("dft")}, folder);
  EXPECT_EQ(run.ExitCode, 2) << what << ": " << run.StandardError;
  EXPECT_EQ(run.StandardOutput, "") << what;
  EXPECT_EQ(run.StandardError, "dft: cannot write " + out + ": Disk full.\n") << what;
  EXPECT_EQ(TreeContents(folder / "kept"), kept) << what;
}

// dft pack on a full file system of its own, in each format: a fresh pack
// over a container there; a repack like that container into itself, of its
// tree unchanged (the container copied whole) and with a file changed (its
// stretches copied around the entry packed anew); a repack like a template
// elsewhere. The container is too large to be there twice, so each run
// fills the disk, ends as a write that failed (exit status 2), and leaves
// the container as it was and nothing beside it.
TEST(FailingSystems, APackThatFillsTheDiskLeavesItsContainerAsItWas) {
  if (const std::string refused = PrivateMountRefused(); !refused.empty()) GTEST_SKIP() << refused;
  const std::string noise = NoisyBytes(40000); // does not shrink, and fits once in 64 KiB
  const SoundEntry small{.Data = "a small sound of some bytes"}, changedSound{.Data = "a small sound, edited by hand"};
  const struct {
    std::string Format;
    std::string Name; // of the container, and of its template elsewhere
    std::string Old;
    Tree Unchanged, Changed;
  } formats[] = {
      {"bndl",
       "out.bndl",
       MakeBundle({.Entries = {{"a", "small"}, {"d\\b", noise}}}),
       {{"a", "small"}, {"d/b", noise}},
       {{"a", "edited"}, {"d/b", noise}}},
      {"arch01",
       "out.arch01",
       MakeArch(OneFolder("d", {StoredFile("a", "small"), ChunkedFile("b", {RawChunk(noise)})})),
       {{"d/a", "small"}, {"d/b", noise}},
       {{"d/a", "edited"}, {"d/b", noise}}},
      {"bank",
       "out.snd",
       MakeSoundBank({.Entries = {small, {.Data = noise}}}),
       {{"out.snd0.wav", WaveFile(small)}, {"out.snd1.wav", WaveFile({.Data = noise})}},
       {{"out.snd0.wav", WaveFile(changedSound)}, {"out.snd1.wav", WaveFile({.Data = noise})}}},
  };
  for (const auto& format : formats) {
    const TempFolder folder;
    MakeTree(folder / "tree", format.Unchanged);
    MakeTree(folder / "changed", format.Changed);
    WriteFileBytes(folder / "t" / format.Name, format.Old);
    const std::string out = "full/" + format.Name;
    const struct {
      std::string What;
      std::string Pack;
    } cases[] = {
        {"a fresh pack", "\"$0\" pack --format " + format.Format + " tree " + out},
        {"an unchanged repack into its template", "\"$0\" pack --like " + out + " tree " + out},
        {"a changed repack into its template", "\"$0\" pack --like " + out + " changed " + out},
        {"a changed repack like a template elsewhere", "\"$0\" pack --like t/" + format.Name + " changed " + out},
    };
    for (const auto& c : cases)
      ExpectAFullDisk(format.Name + ", " + c.What, folder.Path(), "cp t/" + format.Name + " " + out, c.Pack, out,
                      {{format.Name, format.Old}});
  }
  // A template of several MiB, read ahead while it is copied: the copy
  // fills the disk.
  const TempFolder folder;
  const std::string large = NoisyBytes(std::size_t{5} << 20);
  WriteFileBytes(folder / "t" / "large.bndl", MakeBundle({.Entries = {{"a", "small"}, {"big", large}}}));
  MakeTree(folder / "tree", {{"a", "small"}, {"big", large}});
  ExpectAFullDisk("a large template", folder.Path(), "printf old > full/out.bndl",
                  "\"$0\" pack --like t/large.bndl tree full/out.bndl", "full/out.bndl", {{"out.bndl", "old"}});
}

TEST(FailingSystems, APackOfAFileTheUserMayNotReadNamesItAndKeepsTheContainer) {
  if (const std::string refused = UnprivilegedRunRefused(); !refused.empty()) GTEST_SKIP() << refused;
  const TempFolder folder;
  MakeTree(folder / "src", {{"a", "readable"}, {"secret", "the user's own"}});
  std::filesystem::permissions(folder / "src" / "secret",
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  WriteFileBytes(folder / "out", "old");
  std::filesystem::copy_file(ToolPath("dft"), folder / "dft");
  // The folder lets the user make the temporary file beside out.
  std::filesystem::permissions(folder.Path(), std::filesystem::perms::all);
  std::filesystem::permissions(folder / "src", OpenToAll);
  for (const std::string format : {"bndl", "arch01"}) {
    for (const unsigned threads : {1U, SeveralThreads[0]}) {
      const std::string what = format + ", " + std::to_string(threads) + " threads";
      const auto result = RunCommand(AsUnprivilegedUser({"env", ThreadsVariable + "=" + std::to_string(threads), "./dft", "pack",
                                                         "--format", format, "src", "out"}),
                                     folder.Path());
      EXPECT_EQ(result.ExitCode, 2) << what;
      EXPECT_EQ(result.StandardError, "dft: src/secret: File access denied.\n") << what;
      EXPECT_EQ(ReadFileBytes(folder / "out"), "old") << what;
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 3) << what << ": a file beside out";
    }
  }
}

TEST(FailingSystems, AnAddressSpaceTooSmallIsOutOfMemory) {
  if (UnderSanitizers)
    GTEST_SKIP() << "the sanitizers reserve more address space than any limit allows; run this on a build without them";
  // The tools start in far less than 200 MiB. What still takes memory as
  // large as the container declares, before any entry: velkor's name pool
  // and tobrel's name table, of 300 MB each, with a hole as large behind
  // them so that the read could succeed.
  constexpr std::uint32_t Large = 300'000'000;
  std::vector<FaultScenario> scenarios = {ArchScenario(Large), BundleScenario(Large)};
  scenarios[0].Head = MakeArch({.Folders = {{.Name = "", .Files = {StoredFile("a", "x")}}}, .StringPoolSize = Large});
  scenarios[1].Head = MakeBundle({.Entries = {{"a", "x"}}, .NameTableSize = Large});
  for (const auto& scenario : scenarios) {
    TempFolder folder;
    PutContainer(scenario, folder / scenario.Container);
    const auto result = RunLimited("-v 204800", scenario, folder.Path());
    ExpectReport(result, scenario, scenario.Container, "EOutOfMemory", "Out of memory.");
    EXPECT_EQ(OutputsBeside(scenario, folder.Path(), folder / scenario.Container), Tree{}) << scenario.Program;
  }
}

// Whether the file holds header, then count zero bytes, and nothing more;
// read a piece at a time, so that a large file is never held in memory.
bool HoldsHeaderThenZeros(const std::filesystem::path& path, const std::string& header, std::uint64_t count) {
  std::ifstream file(path, std::ios::binary);
  std::string piece(header.size(), '\0');
  if (!file.read(piece.data(), static_cast<std::streamsize>(piece.size())) || piece != header) return false;
  piece.assign(std::size_t{1} << 20, '\0');
  while (file.read(piece.data(), static_cast<std::streamsize>(piece.size())) || file.gcount() > 0) {
    const auto got = static_cast<std::size_t>(file.gcount());
    if (got > count || piece.find_first_not_of('\0') < got) return false;
    count -= got;
  }
  return count == 0;
}

TEST(FailingSystems, AnEntryLargerThanTheAddressSpaceIsWrittenWhole) {
  if (UnderSanitizers)
    GTEST_SKIP() << "the sanitizers reserve more address space than any limit allows; run this on a build without them";
  // An entry of 300 MB takes no memory of its size: in an address space of
  // 200 MiB, where it could not be read into memory, each tool writes it
  // whole after the entries before it.
  for (const auto& scenario : AllScenarios(300'000'000)) {
    TempFolder folder;
    PutContainer(scenario, folder / scenario.Container);
    const auto result = RunLimited("-v 204800", scenario, folder.Path());
    EXPECT_EQ(result.StandardOutput, Banner(scenario.Title) + "Extracting: " + scenario.Container + "\nExtracting finished...\n")
        << scenario.Program;
    EXPECT_EQ(result.StandardError, "") << scenario.Program;
    EXPECT_EQ(result.ExitCode, 0) << scenario.Program;
    EXPECT_TRUE(HoldsHeaderThenZeros(folder / scenario.LastOutput, scenario.LastHeader, scenario.LastSize)) << scenario.Program;
    std::filesystem::remove(folder / scenario.LastOutput);
    EXPECT_EQ(OutputsBeside(scenario, folder.Path(), folder / scenario.Container), scenario.FirstOutputs) << scenario.Program;
  }
}

TEST(FailingSystems, MemoryThatRunsOutAheadIsReportedInItsTurn) {
  if (UnderSanitizers)
    GTEST_SKIP() << "the sanitizers reserve more address space than any limit allows; run this on a build without them";
  // A run of a small raw chunk, then a raw chunk of 300 MB that the archive
  // holds as a hole: reading the large one, ahead or in its turn, finds no
  // memory for it, and the report comes once the small one was written.
  ExpectOutOfMemoryAfterASmallChunk(300'000'000, "velkor", [](const std::filesystem::path& folder) {
    return RunCommand({"sh", "-c", "ulimit -v 204800 && exec \"$0\" f.arch01 out", ToolPath("velkor")}, folder);
  });
}

TEST(FailingSystems, TooFewFileHandlesIsTooManyOpenFiles) {
  // Standard input, output and error take three handles and the container a
  // fourth: the first output file finds none left.
  for (const auto& scenario : AllScenarios(64)) {
    TempFolder folder;
    PutContainer(scenario, folder / scenario.Container);
    const auto result = RunLimited("-n 4", scenario, folder.Path());
    ExpectReport(result, scenario, scenario.Container, "EInOutError", "Too many open files.");
    EXPECT_EQ(OutputsBeside(scenario, folder.Path(), folder / scenario.Container), Tree{}) << scenario.Program;
  }
}

TEST(FailingSystems, ZlibWithoutMemoryForAStreamIsAnEZDecompressionError) {
  // velkor runs with a stand-in for zlib's stream setup loaded ahead of zlib,
  // which fails as zlib does when it cannot allocate a stream's state. A chunk
  // that is no zlib stream goes to zlib, whatever else the build inflates
  // with; with several threads it fails on a worker, ahead of its turn, and
  // is reported in its turn all the same.
  const std::string archive =
      MakeArch(OneFolder("", {StoredFile("a", "before"),
                              ChunkedFile("c", {RawChunk("raw"), DeclaredChunk("not zlib", 100), CompressedChunk("after")}),
                              StoredFile("z", "after")}));
  const auto run = RunWithOneThreadAndSeveral("zlib without memory", [&] {
    TempFolder folder;
    WriteFileBytes(folder / "f.arch01", archive);
    FolderRun extraction{
        RunCommand({"env", "LD_PRELOAD=" ZLIB_WITHOUT_MEMORY, ToolPath("velkor"), "f.arch01", "out"}, folder.Path()), {}};
    extraction.Files = TreeContents(folder.Path());
    return extraction;
  });
  EXPECT_EQ(run.Result.StandardOutput, Console("velkor", {"Extracting: f.arch01"}));
  EXPECT_TRUE(IsFailureReport(run.Result.StandardError, "EZDecompressionError", "velkor", "insufficient memory."))
      << run.Result.StandardError;
  EXPECT_EQ(run.Result.ExitCode, 1);
  EXPECT_EQ(run.Files, (Tree{{"f.arch01", archive}, {"out/", ""}, {"out/a", "before"}, {"out/c", "raw"}}));
}

TEST(FailingSystems, StandardOutputThatCannotBeWritten) {
  // The front end is shared, but each program must reach it with its own
  // extractor's files in the way.
  struct Case {
    OutputTo Output;
    std::string Message;
  };
  // Each line is written as it is complete, to a file or a pipe alike, so
  // every one of these fails at the banner's first line, before anything is
  // extracted; no file a tool opens takes a closed standard output.
  const Case cases[] = {
      {OutputTo::DevFull, "Disk full."},
      {OutputTo::ClosedPipe, "I/O error 232."},
      {OutputTo::Closed, "I/O error 6."},
  };
  for (const auto& scenario : AllScenarios(64)) {
    for (const auto& c : cases) {
      TempFolder folder;
      PutContainer(scenario, folder / scenario.Container);
      const auto result = RunTool(scenario.Program, {scenario.Container}, folder.Path(), c.Output);
      EXPECT_TRUE(IsFailureReport(result.StandardError, "EInOutError", scenario.Program, c.Message))
          << scenario.Program << ": " << result.StandardError;
      EXPECT_EQ(result.ExitCode, 1) << scenario.Program << ", " << c.Message;
      EXPECT_EQ(OutputsBeside(scenario, folder.Path(), folder / scenario.Container), Tree{})
          << scenario.Program << ", " << c.Message;
    }
  }
}

} // namespace
