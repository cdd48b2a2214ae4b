#include <string>

#include "failures/Failures.h"
#include "platform/Console.h"
#include "platform/OperatingSystem.h"

namespace platform {

namespace {

constexpr std::size_t BlockSize = 64 * 1024;

struct StandardOutput {
  std::string Pending;
  bool AtOnce = os::StandardOutputWantsLines();
};

StandardOutput& Output() {
  static StandardOutput output;
  return output;
}

} // namespace

void FlushStandardOutput() {
  std::string& pending = Output().Pending;
  const std::int32_t code = os::WriteAllToStandardOutput(pending);
  pending.clear();
  if (code != 0) throw EInOutError(code);
}

void WriteStandardOutput(std::string_view bytes) {
  StandardOutput& output = Output();
  output.Pending.append(bytes);
  if (output.AtOnce || output.Pending.size() >= BlockSize) FlushStandardOutput();
}

} // namespace platform
