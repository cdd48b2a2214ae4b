/*
 * Checks the thread count stage by stage: facts into a count, one quota text into a number, a
 * group's path into its smallest quota, and the running process into facts. The first three tests
 * hand in values or files in a temporary folder, so their results do not depend on the machine.
 * The last one changes the environment and affinity of the test process itself and reads them
 * back.
 */
#include <gtest/gtest.h>

#include "platform/Processors.h"
#include "support/EnvironmentSetting.h"
#include "support/TempFolder.h"
#include "support/posix/OneProcessor.h"

// How many threads a run uses: the processors it may run on, fewer under a
// control group's quota, or what the environment variable says.

namespace {

using namespace testing_support;
using platform::ProcessorFacts;

// A quota is rounded to the nearest whole number and raised to at least 1: 1.5 gives 2, 1.2 gives
// 1, and 0.1 gives 1 rather than 0. A usable setting replaces both processors and quota, so 6
// stands on one processor, but MaxThreads still caps it. Zero, a sign, a blank, words or an
// overflowing number count as no setting, so 3 processors give 3.
TEST(ThreadCount, FollowsTheProcessorsTheQuotaAndTheSetting) {
  const struct {
    const char* What;
    ProcessorFacts Facts;
    unsigned Threads;
  } cases[] = {
      {"one processor", {.Allowed = 1}, 1},
      {"eight processors", {.Allowed = 8}, 8},
      {"none told", {.Allowed = 0}, 1},
      {"more than the most", {.Allowed = 500}, platform::MaxThreads},
      {"a quota of two processors' time", {.Allowed = 8, .Quota = 2.0}, 2},
      {"a quota of one and a half", {.Allowed = 8, .Quota = 1.5}, 2},
      {"a quota of one and a bit", {.Allowed = 8, .Quota = 1.2}, 1},
      {"a quota of a tenth", {.Allowed = 8, .Quota = 0.1}, 1},
      {"a quota above the processors", {.Allowed = 2, .Quota = 16.0}, 2},
      {"set to one", {.Allowed = 8, .Quota = 4.0, .Setting = "1"}, 1},
      {"set above the processors and the quota", {.Allowed = 1, .Quota = 1.0, .Setting = "6"}, 6},
      {"set above the most", {.Allowed = 1, .Setting = "100000"}, platform::MaxThreads},
      {"set to zero", {.Allowed = 3, .Setting = "0"}, 3},
      {"set to a negative number", {.Allowed = 3, .Setting = "-2"}, 3},
      {"set to words", {.Allowed = 3, .Setting = "four"}, 3},
      {"set with a blank", {.Allowed = 3, .Setting = " 2"}, 3},
      {"set empty", {.Allowed = 3, .Setting = ""}, 3},
      {"set beyond any number", {.Allowed = 3, .Setting = "99999999999999999999999"}, 3},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::ThreadsFor(c.Facts), c.Threads) << c.What;
}

// The quota is the first number divided by the second: 150000 / 100000 is 1.5. The line end is
// optional, and a zero or missing period gives no quota rather than a division.
TEST(ThreadCount, ReadsTheQuotaOfACpuMaxFile) {
  const struct {
    const char* Text;
    std::optional<double> Quota;
  } cases[] = {
      {"max 100000\n", std::nullopt}, {"200000 100000\n", 2.0},   {"150000 100000", 1.5},     {"50000 100000\n", 0.5},
      {"-1 100000", std::nullopt},    {"0 100000", std::nullopt}, {"100000 0", std::nullopt}, {"", std::nullopt},
      {"100000", std::nullopt},       {"x y", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::QuotaOfCpuMax(c.Text), c.Quota) << c.Text;
}

TEST(ThreadCount, TakesTheSmallestQuotaOnTheWayUpTheControlGroups) {
  TempFolder root;
  // Version 2: a limit on the group's parent, a larger one on the group.
  WriteFileBytes(root / "a/cpu.max", "300000 100000\n");
  // No limit of its own, so a/b gets 3.0 from its parent.
  WriteFileBytes(root / "a/b/cpu.max", "max 100000\n");
  // 5.0 here, yet a/b/c is still held to the 3.0 two levels up.
  WriteFileBytes(root / "a/b/c/cpu.max", "500000 100000\n");
  // Version 1: the cpu controller's hierarchy, with -1 for no limit.
  WriteFileBytes(root / "cpu,cpuacct/v1/cpu.cfs_quota_us", "250000\n");
  WriteFileBytes(root / "cpu,cpuacct/v1/cpu.cfs_period_us", "100000\n");
  // Without a limit here, /v1/g takes 250000 / 100000 = 2.5 from v1.
  WriteFileBytes(root / "cpu,cpuacct/v1/g/cpu.cfs_quota_us", "-1\n");
  WriteFileBytes(root / "cpu,cpuacct/v1/g/cpu.cfs_period_us", "100000\n");
  const struct {
    // Controller names must match whole: cpuset is not cpu.
    const char* Membership; // as /proc/self/cgroup lists it
    std::optional<double> Quota;
  } cases[] = {
      {"0::/a/b/c\n", 3.0},
      {"0::/a/b\n", 3.0},
      {"0::/\n", std::nullopt},
      {"0::/elsewhere\n", std::nullopt},
      {"5:memory:/v1/g\n4:cpu,cpuacct:/v1/g\n", 2.5},
      {"4:cpu,cpuacct:/v1/g\n0::/a/b/c\n", 2.5},
      {"4:cpuset:/v1/g\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::ControlGroupQuota(c.Membership, root.Path().string()), c.Quota) << c.Membership;
}

TEST(ThreadCount, ReadsTheAffinityAndTheSetting) {
  {
    // Clears any value the test run inherited, which would otherwise show up as Setting.
    const EnvironmentSetting unset(platform::ThreadsVariable, std::nullopt);
    EXPECT_EQ(platform::ReadProcessorFacts().Setting, std::nullopt);
    const OnOneProcessor one;
    EXPECT_GE(one.Before(), 1u);
    EXPECT_EQ(platform::ReadProcessorFacts().Allowed, 1u);
  }
  const EnvironmentSetting set(platform::ThreadsVariable, "3");
  EXPECT_EQ(platform::ReadProcessorFacts().Setting, "3");
}

} // namespace
