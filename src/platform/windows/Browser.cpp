#include "platform/Browser.h"

namespace platform {

// The Windows builds serve nothing, so there is no page to open.
bool OpenInBrowser(const std::string&) { return false; }

} // namespace platform
