#pragma once

#include "platform/FileBytes.h"

namespace platform {

// The Windows build reads every run into the caller's buffer: it leaves none
// in the file.
struct FileBytes::Run {};

} // namespace platform
