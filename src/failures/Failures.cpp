/*
 * Constructs the failures, each with its message and raise site, and words the I/O result codes.
 */
#include "failures/Failures.h"

// Must not be inlined: the return address would then be that of the routine it was merged into,
// and point to that routine's caller.
[[gnu::noinline]] RaiseSite CallerSite() { return RaiseSite{__builtin_return_address(0)}; }

Exception::Exception(std::string message, RaiseSite site) : message_(std::move(message)), site_(site) {}

EInOutError::EInOutError(std::int32_t code, RaiseSite site) : Exception(IoResultMessage(code), site), code_(code) {}

EOutOfMemory::EOutOfMemory(RaiseSite site) : Exception("Out of memory", site) {}

std::string IoResultMessage(std::int32_t code) {
  switch (code) {
  case IoResult::FileNotFound: return "File not found";
  case IoResult::InvalidFilename: return "Invalid filename";
  case IoResult::TooManyOpenFiles: return "Too many open files";
  case IoResult::AccessDenied: return "File access denied";
  case IoResult::ReadBeyondEnd: return "Read beyond end of file";
  case IoResult::DiskFull: return "Disk full";
  // Other codes keep their number: 103 gives "I/O error 103".
  default: return "I/O error " + std::to_string(code);
  }
}
