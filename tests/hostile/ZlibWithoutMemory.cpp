// Stands in for zlib's inflateInit_ when loaded ahead of zlib: it answers as
// zlib does when it cannot allocate a stream's state, so that a run of a tool
// meets that fault for real.
#include <zlib.h>

extern "C" int inflateInit_(z_streamp, const char*, int) { return Z_MEM_ERROR; }
