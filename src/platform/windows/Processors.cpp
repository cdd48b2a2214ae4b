#include <windows.h>

#include <bit>

#include "platform/OperatingSystem.h"

namespace platform {

unsigned os::AllowedProcessors() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) == 0 || process == 0) return 1;
  return static_cast<unsigned>(std::popcount(static_cast<std::uintptr_t>(process)));
}

// A limit on the time of a job object's processes is not looked for: the
// processors the process may run on decide alone.
std::optional<double> os::ProcessorQuota() { return std::nullopt; }

} // namespace platform
