#pragma once

// What the shared library lets its callers see: the names marked DFT_API,
// and nothing of what lies beneath them.
#if defined(__GNUC__) && !defined(_WIN32)
#define DFT_API __attribute__((visibility("default")))
#else
#define DFT_API
#endif
