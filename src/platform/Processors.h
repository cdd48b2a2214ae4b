#pragma once

#include <optional>
#include <string>
#include <string_view>

// How many threads a run keeps busy: as many as the processors the process
// may use, unless the environment says otherwise.
namespace platform {

// The environment variable that sets the number of threads: a whole number
// from 1 on; 1 keeps all the work on the thread that writes.
inline constexpr const char* ThreadsVariable = "DATA_FILE_TOOLS_THREADS";

// More threads than this are never used, whatever the facts say.
inline constexpr unsigned MaxThreads = 64;

// What decides the number.
struct ProcessorFacts {
  // Processors the process may run on (its affinity), at least 1.
  unsigned Allowed = 1;
  // Processors' worth of time that the process's control group grants it,
  // where a limit is set (1.5: one and a half processors' time per period).
  std::optional<double> Quota;
  // The value of ThreadsVariable, where it is set.
  std::optional<std::string> Setting;
};

// The number of threads for the facts: the setting when it is a whole number
// from 1 on (MaxThreads when larger); otherwise the allowed processors, fewer
// where the quota grants less time (rounded to the nearest whole processor,
// at least 1), and never more than MaxThreads.
unsigned ThreadsFor(const ProcessorFacts& facts);

// The facts of this process as the system tells them now. What cannot be
// read counts as no limit: one processor at the least.
ProcessorFacts ReadProcessorFacts();

// The processors' worth of time in the text of a control group (version 2)
// cpu.max file, "QUOTA PERIOD" in microseconds: none for "max", for text
// that does not read as such, and for sizes that are not positive.
std::optional<double> QuotaOfCpuMax(std::string_view text);

#ifndef _WIN32
// The smallest quota set for the process's control group or any group
// above it, by the lines of /proc/self/cgroup given in membership and the
// control group file systems mounted below cgroupRoot (/sys/fs/cgroup):
// cpu.max where version 2 is mounted, cpu.cfs_quota_us and cpu.cfs_period_us
// in the cpu controller's hierarchy of version 1. None where no group sets
// one.
std::optional<double> ControlGroupQuota(std::string_view membership, const std::string& cgroupRoot);
#endif

} // namespace platform
