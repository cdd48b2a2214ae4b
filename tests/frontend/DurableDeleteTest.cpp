// -d deletes a container only once the files extracted from it are on stable
// storage. strace shows the order of the system calls that matter: each
// container's output files are created, then synced, then the container is
// deleted. Without -d nothing is synced.
#include <filesystem>
#include <gtest/gtest.h>
#include <set>

#include "support/ConsoleText.h"
#include "support/FileTree.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"
#include "support/posix/SystemCallTrace.h"
#include "writers/ArchWriter.h"
#include "writers/BundleWriter.h"

namespace {

using namespace testing_support;

const std::string Bundle = MakeBundle({.Entries = {{"a", "1"}, {"d\\b", "22"}}});
const Tree BundleFiles = {{"a", "1"}, {"d/", ""}, {"d/b", "22"}};
const std::string NoBundle = MakeBundle({.Entries = {{"x", "1"}}, .Magic = "XXXX"});

const std::string Archive =
    MakeArch(OneFolder("d", {StoredFile("s", "stored"), ChunkedFile("c", {CompressedChunk(RepeatedDigits())})}));
const Tree ArchiveFiles = {{"d/", ""}, {"d/s", "stored"}, {"d/c", RepeatedDigits()}};
const std::string RefusedArchive = MakeArch(OneFolder("..", {StoredFile("x", "1")}));

// The traced calls in order, one word each: "create" for an output file
// made, "sync" for a file system or a file synced, "delete NAME" for a file
// deleted. Repeats of "create" and of "sync" count once.
std::vector<std::string> TracedEvents(const std::filesystem::path& traceFile) {
  std::vector<std::string> events;
  for (const SystemCall& call : ReadTrace(traceFile)) {
    if (call.Result < 0) continue;
    std::string event;
    if (call.Name == "openat" && call.Arguments.find("O_CREAT") != std::string::npos) event = "create";
    if (call.Name == "syncfs" || call.Name == "fsync") event = "sync";
    if (call.Name == "unlink" || call.Name == "unlinkat") event = "delete " + call.FirstString();
    if (event.empty() || (!events.empty() && events.back() == event && !event.starts_with("delete"))) continue;
    events.push_back(event);
  }
  return events;
}

// What a deletion must come after: the files made, then synced.
std::vector<std::string> CreatedSyncedDeleted(const std::vector<std::string>& containers) {
  std::vector<std::string> events;
  for (const auto& container : containers)
    events.insert(events.end(), {"create", "sync", "delete " + container});
  return events;
}

// The containers deleted, in the order the trace shows.
std::vector<std::string> Deleted(const std::vector<std::string>& events) {
  std::vector<std::string> deleted;
  for (const auto& event : events)
    if (event.starts_with("delete ")) deleted.push_back(event.substr(7));
  return deleted;
}

class DurableDelete : public ::testing::Test {
protected:
  void SetUp() override {
    if (const auto reason = WhyTracingIsUnavailable(folder.Path())) GTEST_SKIP() << *reason;
  }

  // Runs the tool under strace in work/, whose tree starts as sources.
  ProgramResult Traced(const std::string& tool, const Tree& sources, const std::vector<std::string>& arguments) {
    MakeTree(folder / "work", sources);
    return RunToolTraced(tool, arguments, folder / "work", "openat,syncfs,fsync,unlink,unlinkat", folder / "trace");
  }

  std::vector<std::string> Events() const { return TracedEvents(folder / "trace"); }
  Tree Work() const { return TreeContents(folder / "work"); }

  TempFolder folder;
};

TEST_F(DurableDelete, ASingleContainerIsSyncedBeforeItIsDeleted) {
  struct Case {
    std::string Tool, Container, Bytes;
    Tree Files;
  };
  for (const Case& c : {Case{"tobrel", "in.bndl", Bundle, BundleFiles}, Case{"velkor", "in.arch01", Archive, ArchiveFiles}}) {
    SCOPED_TRACE(c.Tool);
    const auto result = Traced(c.Tool, {{c.Container, c.Bytes}}, {c.Container, "out", "-d"});
    EXPECT_EQ(result.StandardOutput, Console(c.Tool, {"Extracting: " + c.Container, "Extracting finished..."}));
    EXPECT_EQ(result.StandardError, "");
    EXPECT_EQ(result.ExitCode, 0);
    EXPECT_EQ(Work(), Below("out/", c.Files));
    EXPECT_EQ(Events(), CreatedSyncedDeleted({c.Container}));
    std::filesystem::remove_all(folder / "work");
  }
}

TEST_F(DurableDelete, EachContainerOfABatchIsSyncedBeforeItIsDeleted) {
  struct Case {
    std::string Tool, Kind, Bytes;
    Tree Files;
    std::string Failing; // a container that gives "Extracting failed" and writes nothing
  };
  for (const Case& c :
       {Case{"tobrel", "bndl", Bundle, BundleFiles, NoBundle}, Case{"velkor", "arch01", Archive, ArchiveFiles, RefusedArchive}}) {
    SCOPED_TRACE(c.Tool);
    const std::string first = "src/one." + c.Kind, second = "src/sub/two." + c.Kind, broken = "src/broken." + c.Kind;
    const auto result =
        Traced(c.Tool, {{first, c.Bytes}, {second, c.Bytes}, {broken, c.Failing}}, {"-batch", "src", "out", "-d"});
    const BatchConsole console = ParseBatchConsole(result.StandardOutput);
    EXPECT_EQ(console.Frame, BatchFrame(c.Tool, c.Kind));
    EXPECT_EQ(console.ResultSet(),
              (std::multiset<std::string>{"Extracting successfull: " + first, "Extracting successfull: " + second,
                                          "Extracting failed: " + broken}));
    EXPECT_EQ(result.StandardError, "");
    EXPECT_EQ(result.ExitCode, 0);
    // The broken container stays, and nothing is synced for it.
    EXPECT_EQ(Work(), With(With(Below("out/", c.Files), Below("out/sub/", c.Files)),
                           {{"src/", ""}, {"src/sub/", ""}, {broken, c.Failing}}));
    const auto events = Events();
    const auto deleted = Deleted(events);
    EXPECT_EQ(std::multiset<std::string>(deleted.begin(), deleted.end()), (std::multiset<std::string>{first, second}));
    EXPECT_EQ(events, CreatedSyncedDeleted(deleted));
    std::filesystem::remove_all(folder / "work");
  }
}

TEST_F(DurableDelete, WithoutTheSwitchNothingIsSynced) {
  const auto single = Traced("tobrel", {{"in.bndl", Bundle}}, {"in.bndl", "out"});
  EXPECT_EQ(single.StandardOutput, Console("tobrel", {"Extracting: in.bndl", "Extracting finished..."}));
  EXPECT_EQ(single.StandardError, "");
  EXPECT_EQ(single.ExitCode, 0);
  EXPECT_EQ(Work(), With(Below("out/", BundleFiles), {{"in.bndl", Bundle}}));
  EXPECT_EQ(Events(), std::vector<std::string>{"create"});
}

} // namespace
