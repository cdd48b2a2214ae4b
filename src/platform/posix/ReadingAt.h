#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <sys/types.h>

namespace platform::posix {

// One read of up to count bytes at position, repeated when a signal cut it
// off: what pread gives otherwise.
ssize_t ReadAtRetrying(int handle, char* bytes, std::size_t count, std::int64_t position);

// Fills bytes from position on, with the outcomes of one plain read of
// exactly that many bytes there: the system's error, or "Read beyond end of
// file" when the file ends first.
void ReadExactlyAt(int handle, std::span<char> bytes, std::int64_t position);

} // namespace platform::posix
