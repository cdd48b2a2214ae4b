#pragma once

#include <windows.h>

#include "failures/Failures.h"

namespace platform::windows {

// The system's own error code of the call that just failed is the I/O result
// code.
[[noreturn]] inline void RaiseLastError(RaiseSite site = CallerSite()) {
  throw EInOutError(static_cast<std::int32_t>(::GetLastError()), site);
}

} // namespace platform::windows
