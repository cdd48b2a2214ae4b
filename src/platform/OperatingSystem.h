#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What each system's implementation gives the portable part of this layer.
// Nothing outside the layer includes this.
namespace platform::os {

// Writes all bytes to standard output; 0, or the I/O result code of the
// failure.
std::int32_t WriteAllToStandardOutput(std::string_view bytes);

// Makes one folder; true when it is there afterwards, as far as the attempt
// tells (made, or something of that name exists).
bool MakeFolder(const std::string& folder);

// The folder string of the level above a folder string, its separator kept;
// empty when there is none.
std::string_view EnclosingFolder(std::string_view folder);

// The processors the process may run on, at least 1.
unsigned AllowedProcessors();

// The processors' worth of time that a limit on the process's group grants
// it, where one is set (see ReadProcessorFacts).
std::optional<double> ProcessorQuota();

} // namespace platform::os
