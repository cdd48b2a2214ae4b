#pragma once

#include <string>
#include <string_view>

namespace dft {

// What a container's path says of its name.

// The container's file name without its folder; "/" separates folders on
// every system dft runs on.
std::string ContainerFileName(std::string_view path);

// The name of the folder that --into-folder-per-container gives the
// container: its file name without its extension, or the whole file name
// when nothing would be left.
std::string ContainerFolderName(std::string_view path);

} // namespace dft
