#pragma once

#include <string>
#include <string_view>

// Ends one container's extraction: prints its result line and, when it was
// extracted and deleteAfterExtract (-d) asks for it, deletes the container,
// but only once the files extracted from it are on stable storage, so that a
// crash cannot lose both. A failed sync ends the run before the result line,
// and the container stays.
void FinishContainer(bool extracted, bool deleteAfterExtract, const std::string& containerPath, std::string_view resultLine);
