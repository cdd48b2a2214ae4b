#include <gtest/gtest.h>

#include "support/RunProgram.h"
#include "support/TempFolder.h"
#include "writers/BundleWriter.h"

namespace {

using namespace testing_support;

TEST(WindowsCommandLine, NoArgumentsPrintsBannerAndRefuses) {
  TempFolder folder;
  const auto result = RunCommandLine("\"" + ToolPath("tobrel") + "\"", folder.Path());
  EXPECT_EQ(result.StandardOutput, Banner("Tobrel v 0.1") + "No parameters specified!\r\n");
  EXPECT_EQ(result.StandardError, "");
  EXPECT_EQ(result.ExitCode, 0);
}

} // namespace
