// An archive tool makes each folder of its output once: one mkdir for each
// folder that is not there yet, outermost first, and none for a folder the
// run already made or found, also across the containers of a batch.
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "support/FileTree.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"
#include "support/posix/SystemCallTrace.h"
#include "writers/ArchWriter.h"
#include "writers/BundleWriter.h"

namespace {

using namespace testing_support;

const std::string Bundle =
    MakeBundle({.Entries = {{"a\\b\\c\\x", "1"}, {"a\\b\\c\\y", "2"}, {"a\\b\\d\\z", "3"}, {"e\\w", "4"}}});
const std::string Archive = MakeArch({.Folders = {{.Name = "a\\b\\c", .Files = {StoredFile("x", "1"), StoredFile("y", "2")}},
                                                  {.Name = "a\\b\\d", .Files = {StoredFile("z", "3")}},
                                                  {.Name = "e", .Files = {StoredFile("w", "4")}}}});
const std::vector<std::string> Folders = {"out/", "out/a/", "out/a/b/", "out/a/b/c/", "out/a/b/d/", "out/e/"};
const Tree Written = {{"out/", ""},         {"out/a/", ""},     {"out/a/b/", ""},     {"out/a/b/c/", ""}, {"out/a/b/c/x", "1"},
                      {"out/a/b/c/y", "2"}, {"out/a/b/d/", ""}, {"out/a/b/d/z", "3"}, {"out/e/", ""},     {"out/e/w", "4"}};

// The folders asked of the system, in order, made or not.
std::vector<std::string> FoldersAskedFor(const std::filesystem::path& traceFile) {
  std::vector<std::string> folders;
  for (const SystemCall& call : ReadTrace(traceFile))
    if (call.Name == "mkdir" || call.Name == "mkdirat") folders.push_back(call.FirstString());
  return folders;
}

TEST(FolderCreation, EachFolderIsAskedForOnceOutermostFirst) {
  struct Case {
    std::string Tool, Kind, Bytes;
  };
  for (const Case& c : {Case{"tobrel", "bndl", Bundle}, Case{"velkor", "arch01", Archive}}) {
    SCOPED_TRACE(c.Tool);
    TempFolder folder;
    if (const auto reason = WhyTracingIsUnavailable(folder.Path())) GTEST_SKIP() << *reason;
    // One container alone, then two in a batch whose outputs share every
    // folder: the second asks for none.
    const std::vector<std::pair<Tree, std::vector<std::string>>> runs = {
        {{{"in." + c.Kind, c.Bytes}}, {"in." + c.Kind, "out"}},
        {{{"src/", ""}, {"src/one." + c.Kind, c.Bytes}, {"src/two." + c.Kind, c.Bytes}}, {"-batch", "src", "out"}},
    };
    for (const auto& [sources, arguments] : runs) {
      std::filesystem::remove_all(folder / "work");
      MakeTree(folder / "work", sources);
      const auto result = RunToolTraced(c.Tool, arguments, folder / "work", "mkdir,mkdirat", folder / "trace");
      EXPECT_EQ(result.ExitCode, 0) << result.StandardError;
      EXPECT_EQ(FoldersAskedFor(folder / "trace"), Folders);
      EXPECT_EQ(TreeContents(folder / "work"), With(sources, Written));
    }
  }
}

} // namespace
