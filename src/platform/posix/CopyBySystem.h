#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::posix {

// Copies count bytes from position on of the file open as from to the
// position of the file open as to, and moves that position on, without the
// bytes passing through this process: the system copies them from one
// file's pages into the other's, or shares the blocks where the file system
// can. Returns how many bytes it copied: fewer than count only when the
// system will not copy the rest between these two files (another file
// system, a kind of file it cannot copy to), and the caller then copies them
// itself. Raises as a read or a write of them would: the system's error,
// "Read beyond end of file" when from ends first.
std::size_t CopyBySystem(int from, std::int64_t position, std::size_t count, int to);

} // namespace platform::posix
