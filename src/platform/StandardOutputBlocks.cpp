#include "failures/Failures.h"
#include "platform/Console.h"
#include "platform/OperatingSystem.h"

namespace platform {

namespace {

// Blocks below this size are gathered like lines, so that many small blocks
// still make few writes.
constexpr std::size_t DirectBlockSize = 64 * 1024;

} // namespace

void WriteStandardOutputBlock(std::string_view bytes) {
  if (bytes.size() < DirectBlockSize) {
    WriteStandardOutput(bytes);
    return;
  }
  FlushStandardOutput();
  const std::int32_t code = os::WriteAllToStandardOutput(bytes);
  if (code != 0) throw EInOutError(code);
}

} // namespace platform
