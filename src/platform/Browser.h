#pragma once

#include <string>

namespace platform {

// Starts the user's browser on the address, without waiting for it: on
// POSIX systems through xdg-open. False when it could not be started.
bool OpenInBrowser(const std::string& url);

} // namespace platform
