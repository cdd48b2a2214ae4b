/*
 * Guards a program's main routine and turns what escapes it into a report on standard error and an
 * exit code.
 */
#include "frontend/ReportFailure.h"

#include <cstdio>
#include <new>
#include <string>

#include "platform/Console.h"
#include "platform/Process.h"

namespace {

// Gives the low 32 bits of the module offset as eight hex digits, which with the zero byte fill
// the nine chars: 0x1A2B becomes 00001A2B.
std::string CodeLocation(RaiseSite site) {
  char digits[9];
  std::snprintf(digits, sizeof digits, "%08X", static_cast<unsigned>(platform::ModuleOffset(site.Address) & 0xFFFFFFFFu));
  return digits;
}

} // namespace

void ReportFailure(const Exception& failure) {
  try {
    platform::FlushStandardOutput();
  } catch (const Exception&) {
    // Standard output is gone; the report goes out all the same.
  }
  const std::string& message = failure.Message();
  // An empty message gets no full stop, and one that ends in a full stop gets no second.
  const bool needsStop = !message.empty() && message.back() != '.';
  std::string report;
  report.append("Exception ").append(failure.ClassName());
  report.append(" in module ").append(platform::ModuleName());
  report.append(" at ").append(CodeLocation(failure.Site())).append(".").append(platform::LineEnd);
  report.append(message).append(needsStop ? "." : "").append(platform::LineEnd);
  report.append(platform::LineEnd);
  platform::WriteStandardError(report);
  platform::EndProcess(1);
}

void RunGuarded(const std::function<void()>& mainRoutine) {
  platform::PrepareProcess();
  try {
    mainRoutine();
    // Inside the try, so that output that cannot be flushed ends in the failure report and not in
    // exit code 0.
    platform::FlushStandardOutput();
  } catch (const Exception& failure) {
    ReportFailure(failure);
  } catch (const std::bad_alloc&) {
    ReportFailure(EOutOfMemory());
  }
  platform::EndProcess(0);
}
