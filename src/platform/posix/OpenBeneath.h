#pragma once

#include <sys/types.h>

namespace platform::posix {

// Opens path relative to the folder handle, as openat does, retrying when a
// signal cuts the call short; -1 with errno set when it fails. With noLinks,
// no symbolic link is followed: where the system offers it, one call refuses
// a link anywhere on the path (ELOOP), so that a folder swapped for a link
// meanwhile cannot lead the file elsewhere; elsewhere only a link at the
// path's end is refused, and its folders must have been looked at before.
int OpenBeneath(int folder, const char* path, int flags, mode_t mode, bool noLinks);

} // namespace platform::posix
