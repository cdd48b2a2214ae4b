/*
 * Extracts one container with its own tool and then with dft, and expects the same tree from both.
 * The tool's run comes first, because its tree is the measure for both dft runs.
 */
#include "support/SameTreeAsTheTool.h"

#include <gtest/gtest.h>

#include "support/FileTree.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace testing_support {

void ExpectDftExtractGivesTheToolsTree(const ToolContainer& run) {
  const TempFolder folder;
  WriteFileBytes(folder / run.Container, run.Bytes);
  // miskan writes beside the bank: the copy of the bank in tool/ comes out
  // of the tree again.
  const bool besideTheBank = run.Tool == "miskan";
  if (besideTheBank) WriteFileBytes(folder / "tool" / run.Container, run.Bytes);
  const auto tool =
      RunTool(run.Tool,
              besideTheBank ? std::vector<std::string>{"tool/" + run.Container} : std::vector<std::string>{run.Container, "tool"},
              folder.Path());
  ASSERT_EQ(tool.ExitCode, 0) << run.Container << tool.StandardError;
  Tree expected = TreeContents(folder / "tool");
  if (besideTheBank) expected.erase(run.Container);
  // A tree of one entry or none would let the comparison below pass while proving little.
  ASSERT_GT(expected.size(), 1u) << run.Container;
  // The options are tried before and after the container's name. The second run needs --overwrite
  // because the first has already filled the dft folder.
  for (const auto& arguments : {std::vector<std::string>{"extract", "-o", "dft", run.Container},
                                std::vector<std::string>{"extract", "--overwrite", run.Container, "-o", "dft"}}) {
    const auto dft = RunTool("dft", arguments, folder.Path());
    EXPECT_EQ(dft.StandardOutput, "") << run.Container;
    EXPECT_EQ(dft.StandardError, "") << run.Container;
    EXPECT_EQ(dft.ExitCode, 0) << run.Container;
    EXPECT_EQ(TreeContents(folder / "dft"), expected) << run.Container;
  }
}

} // namespace testing_support
