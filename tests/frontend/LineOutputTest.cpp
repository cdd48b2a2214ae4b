// Standard output gets each line as soon as it is complete, also when it is a
// pipe: a reader of a batch run's pipe sees each result line as its container
// ends. strace shows the order: every line is one write to standard output,
// and a container's result line is written before the next container is
// opened.
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "support/ConsoleText.h"
#include "support/FileTree.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"
#include "support/posix/SystemCallTrace.h"
#include "writers/BundleWriter.h"

namespace {

using namespace testing_support;

// The lines written to standard output, one per write, as "line TEXT", and
// the containers opened for reading, as "open PATH", in the order traced.
std::vector<std::string> WritesAndOpens(const std::vector<SystemCall>& calls) {
  std::vector<std::string> events;
  for (const SystemCall& call : calls) {
    if (call.Result < 0) continue;
    const std::string text = call.FirstString();
    if (call.Name == "write" && call.Arguments.starts_with("1, ")) events.push_back("line " + text);
    if (call.Name == "openat" && text.ends_with(".bndl")) events.push_back("open " + text);
  }
  return events;
}

std::vector<std::string> AsWrites(const std::vector<std::string>& lines) {
  std::vector<std::string> writes;
  for (const auto& line : lines)
    writes.push_back("line " + line + "\\n"); // as strace shows the line end
  return writes;
}

TEST(LineOutput, EachResultLineIsWrittenBeforeTheNextContainerIsOpened) {
  TempFolder folder;
  if (const auto reason = WhyTracingIsUnavailable(folder.Path())) GTEST_SKIP() << *reason;
  const std::string bundle = MakeBundle({.Entries = {{"x", "1"}}});
  MakeTree(folder / "work", {{"src/a.bndl", bundle}, {"src/b.bndl", bundle}, {"src/c.bndl", bundle}});

  // Standard output is the test's pipe.
  const auto result = RunToolTraced("tobrel", {"-batch", "src", "out"}, folder / "work", "openat,write", folder / "trace");
  ASSERT_EQ(result.ExitCode, 0) << result.StandardError;
  EXPECT_EQ(result.StandardError, "");

  const auto events = WritesAndOpens(ReadTrace(folder / "trace"));
  // The walk's order is the folder's: take it from the trace, then expect
  // each container's line right after its opening.
  std::vector<std::string> opened;
  for (const auto& event : events)
    if (event.starts_with("open ")) opened.push_back(event.substr(5));
  ASSERT_EQ(opened.size(), 3u);
  const auto frame = BatchFrame("tobrel", "bndl");
  std::vector<std::string> expected = AsWrites({frame.begin(), frame.end() - 2});
  for (const auto& container : opened) {
    expected.push_back("open " + container);
    expected.push_back(AsWrites({"Extracting successfull: " + container}).front());
  }
  const auto after = AsWrites({frame.end() - 2, frame.end()});
  expected.insert(expected.end(), after.begin(), after.end());
  EXPECT_EQ(events, expected);
}

} // namespace
