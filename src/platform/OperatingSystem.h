#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// What each system's implementation gives the portable part of this layer.
// Nothing outside the layer includes this.
namespace platform::os {

// Writes all bytes to standard output; 0, or the I/O result code of the
// failure.
std::int32_t WriteAllToStandardOutput(std::string_view bytes);

// Makes a folder and each missing folder above it, outermost first; true when
// the folder is there afterwards, as far as the last attempt tells (made, or
// something of that name exists).
bool MakeFolderChain(const std::string& folder);

} // namespace platform::os
