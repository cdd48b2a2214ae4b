#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

#include "FaultScenarios.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

// Real faults of the system under the real programs: a full file system, a
// folder the user may not write, an address space too small, and standard
// output that cannot be written. Each run must end in the failure report and
// exit code 1, with the files written before the fault intact. A fault that
// this machine cannot make skips its test and says why.

#if defined(__SANITIZE_ADDRESS__)
constexpr bool UnderSanitizers = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool UnderSanitizers = true;
#else
constexpr bool UnderSanitizers = false;
#endif
#else
constexpr bool UnderSanitizers = false;
#endif

namespace {

using namespace testing_support;
using Tree = std::map<std::string, std::string>;

// The user "nobody" on most systems.
constexpr unsigned UnprivilegedId = 65534;
const std::string Unprivileged = std::to_string(UnprivilegedId);
// Folders that every user may enter and list, and only their owner write.
constexpr auto OpenToAll = std::filesystem::perms(0755);

std::string Started(const FaultScenario& scenario, const std::string& containerPath) {
  return Banner(scenario.Title) + "Extracting: " + containerPath + "\n";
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

// In a mount namespace of its own, the shell mounts a file system of 64 KiB
// on full/, links the container into it and runs the tool ($0) on the link,
// so that the outputs land beside it. What they hold is copied to kept/
// before the file system goes with the namespace.
const std::string OnAFullFileSystem = R"(mount -t tmpfs -o size=64k tmpfs full && ln -s ../"$1" full/"$1" || exit 125
"$0" full/"$1"; code=$?
rm full/"$1" && cp -R full/. kept && exit $code)";

TEST(FailingSystems, AFullFileSystemIsADiskFull) {
  if (const std::string refused = PrivateMountRefused(); !refused.empty()) GTEST_SKIP() << refused;
  for (const auto& scenario : AllScenarios(256 * 1024)) {
    const Tree reference = ReferenceOutputs(scenario);
    TempFolder folder;
    PutContainer(scenario, folder / scenario.Container);
    std::filesystem::create_directory(folder / "full");
    std::filesystem::create_directory(folder / "kept");
    const auto result = RunCommand(
        {"unshare", "-m", "sh", "-c", OnAFullFileSystem, ToolPath(scenario.Program), scenario.Container}, folder.Path());
    EXPECT_EQ(result.StandardOutput, Started(scenario, "full/" + scenario.Container));
    EXPECT_TRUE(IsFailureReport(result.StandardError, "EInOutError", scenario.Program, "Disk full.")) << result.StandardError;
    EXPECT_EQ(result.ExitCode, 1) << scenario.Program;
    EXPECT_TRUE(std::filesystem::is_empty(folder / "full")) << "the full file system was not the run's own";
    ExpectWrittenBeforeTheFault(OutputsBeside(scenario, folder / "kept", folder / scenario.Container), reference, scenario, true);
  }
}

TEST(FailingSystems, AFolderTheUserMayNotWriteIsAccessDenied) {
  if (const std::string refused = UnprivilegedRunRefused(); !refused.empty()) GTEST_SKIP() << refused;
  for (const auto& scenario : AllScenarios(64)) {
    const Tree reference = ReferenceOutputs(scenario);
    TempFolder folder;
    const auto locked = folder / "locked";
    PutContainer(scenario, locked / scenario.Container);
    // The files of the first two entries exist already and are the user's, so
    // the run can replace them; the folder does not let it make the last one.
    for (const auto& [name, bytes] : reference) {
      if (name == scenario.LastOutput) continue;
      WriteFileBytes(locked / name, "an older file of the user's");
      ASSERT_EQ(::chown((locked / name).c_str(), UnprivilegedId, UnprivilegedId), 0);
    }
    // The tool is copied where the user can reach it, wherever the build lies.
    std::filesystem::copy_file(ToolPath(scenario.Program), folder / scenario.Program);
    std::filesystem::permissions(folder.Path(), OpenToAll);
    std::filesystem::permissions(locked, OpenToAll);
    const auto result = RunCommand(AsUnprivilegedUser({"./" + scenario.Program, "locked/" + scenario.Container}), folder.Path());
    EXPECT_EQ(result.StandardOutput, Started(scenario, "locked/" + scenario.Container));
    EXPECT_TRUE(IsFailureReport(result.StandardError, "EInOutError", scenario.Program, "File access denied."))
        << result.StandardError;
    EXPECT_EQ(result.ExitCode, 1) << scenario.Program;
    ExpectWrittenBeforeTheFault(OutputsBeside(scenario, locked, locked / scenario.Container), reference, scenario, false);
  }
}

TEST(FailingSystems, AnAddressSpaceTooSmallIsOutOfMemory) {
  if (UnderSanitizers)
    GTEST_SKIP() << "the sanitizers reserve more address space than any limit allows; run this on a build without them";
  // The tools start in far less than 200 MiB; the last entry needs 300 MB.
  const auto small = AllScenarios(64);
  const auto large = AllScenarios(300'000'000);
  for (std::size_t i = 0; i < large.size(); ++i) {
    const FaultScenario& scenario = large[i];
    TempFolder folder;
    PutContainer(scenario, folder / scenario.Container);
    const auto result = RunCommand(
        {"sh", "-c", "ulimit -v 204800 && exec \"$0\" \"$1\"", ToolPath(scenario.Program), scenario.Container}, folder.Path());
    EXPECT_EQ(result.StandardOutput, Started(scenario, scenario.Container));
    EXPECT_TRUE(IsFailureReport(result.StandardError, "EOutOfMemory", scenario.Program, "Out of memory."))
        << result.StandardError;
    EXPECT_EQ(result.ExitCode, 1) << scenario.Program;
    ExpectWrittenBeforeTheFault(OutputsBeside(scenario, folder.Path(), folder / scenario.Container), ReferenceOutputs(small[i]),
                                scenario, false);
  }
}

TEST(FailingSystems, StandardOutputThatCannotBeWritten) {
  // tobrel's runs are among its own tests; the front end is shared, but each
  // program must reach it with its own extractor's files in the way.
  struct Case {
    OutputTo Output;
    std::string Message;
    bool Extracted;
  };
  const Case cases[] = {
      {OutputTo::DevFull, "Disk full.", true}, // fails only at the final flush
      {OutputTo::ClosedPipe, "I/O error 232.", true},
      {OutputTo::Closed, "I/O error 6.", false}, // fails at the banner: no file it opens takes standard output
  };
  for (const auto& scenario : {ArchScenario(64), SoundBankScenario(64)}) {
    const Tree reference = ReferenceOutputs(scenario);
    for (const auto& c : cases) {
      TempFolder folder;
      PutContainer(scenario, folder / scenario.Container);
      const auto result = RunTool(scenario.Program, {scenario.Container}, folder.Path(), c.Output);
      EXPECT_TRUE(IsFailureReport(result.StandardError, "EInOutError", scenario.Program, c.Message))
          << scenario.Program << ": " << result.StandardError;
      EXPECT_EQ(result.ExitCode, 1) << scenario.Program << ", " << c.Message;
      EXPECT_EQ(OutputsBeside(scenario, folder.Path(), folder / scenario.Container), c.Extracted ? reference : Tree{})
          << scenario.Program << ", " << c.Message;
    }
  }
}

} // namespace
