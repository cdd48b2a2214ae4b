#pragma once

#include <cstdint>

namespace platform::posix {

// What was being done when errno was set: the same errno means a different
// thing when a container is opened and when an output file is created.
enum class FileOperation { OpenForReading, Create, SetPosition, Other };

// The I/O result code, in the Windows numbering, for an errno value.
std::int32_t IoResultFromErrno(int error, FileOperation operation = FileOperation::Other);

} // namespace platform::posix
