/*
 * Repeats a run under different thread counts and reports, through gtest expectations, where the
 * results differ from the run with one thread. The overload that takes a program wraps it in a
 * function that makes a fresh folder for each run, then passes it to the general one.
 */
#include "support/ThreadCounts.h"

#include <gtest/gtest.h>

#include "support/TempFolder.h"

namespace testing_support {

namespace {

// The paths that only one of the trees holds, or whose bytes differ: trees of
// many large files print badly as a whole.
std::vector<std::string> Differences(const Tree& a, const Tree& b) {
  // Example: a holds x=1, y=2 and b holds x=1, y=3, z=4. The first loop adds y, the second adds z.
  std::vector<std::string> paths;
  for (const auto& [path, bytes] : a) {
    const auto found = b.find(path);
    if (found == b.end() || found->second != bytes) paths.push_back(path);
  }
  for (const auto& [path, bytes] : b)
    if (!a.contains(path)) paths.push_back(path);
  return paths;
}

} // namespace

FolderRun RunWithOneThreadAndSeveral(const std::string& what, const std::function<FolderRun()>& run) {
  const auto runWith = [&](unsigned threads) {
    // Has to live until run returns, so that the programs started in it see the setting.
    const ThreadsSetting setting(threads);
    return run();
  };
  FolderRun one = runWith(1);
  for (const unsigned threads : SeveralThreads) {
    const FolderRun several = runWith(threads);
    EXPECT_EQ(several.Result.StandardOutput, one.Result.StandardOutput) << what << ": " << threads << " threads";
    EXPECT_EQ(several.Result.StandardError, one.Result.StandardError) << what << ": " << threads << " threads";
    EXPECT_EQ(several.Result.ExitCode, one.Result.ExitCode) << what << ": " << threads << " threads";
    EXPECT_EQ(Differences(one.Files, several.Files), std::vector<std::string>{}) << what << ": " << threads << " threads";
  }
  return one;
}

FolderRun RunWithOneThreadAndSeveral(const std::string& what, const std::string& program, const Tree& files,
                                     const std::vector<std::string>& arguments) {
  return RunWithOneThreadAndSeveral(what, [&] {
    const TempFolder folder;
    MakeTree(folder.Path(), files);
    FolderRun run{RunTool(program, arguments, folder.Path()), {}};
    // Read after the program has ended and before folder goes out of scope, which removes the
    // files.
    run.Files = TreeContents(folder.Path());
    return run;
  });
}

} // namespace testing_support
