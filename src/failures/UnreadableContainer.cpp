/*
 * Turns a caught exception into a sentence for the reader and a stable code word for scripts,
 * choosing both by its dynamic type.
 */
#include "failures/UnreadableContainer.h"

namespace dft {

std::string FailureWords(const Exception& failure) {
  const std::string& message = failure.Message();
  // An empty message stays empty; testing that first keeps back() off an empty string.
  const bool needsStop =
      dynamic_cast<const EUnreadableContainer*>(&failure) == nullptr && !message.empty() && message.back() != '.';
  return needsStop ? message + "." : message;
}

std::string FailureCode(const Exception& failure) {
  if (const auto* unreadable = dynamic_cast<const EUnreadableContainer*>(&failure)) return unreadable->Code();
  if (const auto* io = dynamic_cast<const EInOutError*>(&failure))
    return io->Code() == IoResult::ReadBeyondEnd ? "cut-short" : "io";
  if (dynamic_cast<const EOutOfMemory*>(&failure)) return "out-of-memory";
  return "failed";
}

} // namespace dft
