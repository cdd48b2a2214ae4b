#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <sched.h>
#include <sstream>
#include <string>

#include "platform/OperatingSystem.h"
#include "platform/Processors.h"

namespace platform {

namespace {

// A small file's text; empty when it cannot be read.
std::string FileText(const std::string& path) {
  std::ifstream file(path);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The smaller of two quotas, either of which may be missing.
std::optional<double> Smaller(std::optional<double> a, std::optional<double> b) {
  if (!a) return b;
  if (!b) return a;
  return std::min(*a, *b);
}

// The smallest quota that quotaAt finds in the group at path (below a
// hierarchy's root) or in a group above it.
template <typename QuotaAt> std::optional<double> SmallestOnTheWayUp(std::string path, const QuotaAt& quotaAt) {
  std::optional<double> smallest;
  while (true) {
    smallest = Smaller(smallest, quotaAt(path));
    const auto slash = path.find_last_of('/');
    if (path.empty() || slash == std::string::npos) return smallest;
    path.erase(slash);
  }
}

bool NamesCpuController(std::string_view controllers) {
  std::istringstream names{std::string(controllers)};
  for (std::string name; std::getline(names, name, ',');)
    if (name == "cpu") return true;
  return false;
}

} // namespace

std::optional<double> ControlGroupQuota(std::string_view membership, const std::string& cgroupRoot) {
  std::optional<double> smallest;
  std::istringstream lines{std::string(membership)};
  // Each line: "ID:CONTROLLERS:PATH"; version 2 is the line "0::PATH".
  for (std::string line; std::getline(lines, line);) {
    const auto first = line.find(':');
    const auto second = first == std::string::npos ? std::string::npos : line.find(':', first + 1);
    if (second == std::string::npos) continue;
    const std::string_view controllers = std::string_view(line).substr(first + 1, second - first - 1);
    std::string path = line.substr(second + 1);
    if (path == "/") path.clear();
    if (line.starts_with("0::")) {
      smallest = Smaller(smallest, SmallestOnTheWayUp(path, [&](const std::string& group) {
                           return QuotaOfCpuMax(FileText(cgroupRoot + group + "/cpu.max"));
                         }));
    } else if (NamesCpuController(controllers)) {
      const std::string hierarchy = cgroupRoot + "/" + std::string(controllers);
      smallest = Smaller(smallest, SmallestOnTheWayUp(path, [&](const std::string& group) {
                           const std::string quota = FileText(hierarchy + group + "/cpu.cfs_quota_us");
                           const std::string period = FileText(hierarchy + group + "/cpu.cfs_period_us");
                           return QuotaOfCpuMax(quota + " " + period);
                         }));
    }
  }
  return smallest;
}

unsigned os::AllowedProcessors() {
  // Sets as large as the system may need, from the usual size up.
  for (std::size_t size = CPU_SETSIZE; size <= std::size_t{1} << 16; size *= 2) {
    cpu_set_t* set = CPU_ALLOC(size);
    if (set == nullptr) return 1;
    const std::size_t bytes = CPU_ALLOC_SIZE(size);
    const bool read = ::sched_getaffinity(0, bytes, set) == 0;
    const int count = read ? CPU_COUNT_S(bytes, set) : 0;
    CPU_FREE(set);
    if (read) return count > 0 ? static_cast<unsigned>(count) : 1;
    if (errno != EINVAL) return 1;
  }
  return 1;
}

std::optional<double> os::ProcessorQuota() { return ControlGroupQuota(FileText("/proc/self/cgroup"), "/sys/fs/cgroup"); }

} // namespace platform
