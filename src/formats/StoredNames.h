#pragma once

#include <string_view>

// True when a name stored in a container has a part that is exactly "..",
// with parts split at "\" and "/". Such a name would leave the output folder.
bool HasParentFolderPart(std::string_view storedName);
