#include "commands/StandardInput.h"

#include "platform/StandardInputCopy.h"

namespace dft {

const std::string& StandardInputPath() {
  // Made once, at the first container given as "-", inside its guard; the
  // system removes the file when the process ends, however it ends.
  static const platform::StandardInputCopy copy;
  return copy.Path();
}

} // namespace dft
