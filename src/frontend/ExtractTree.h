#pragma once

#include <string>

#include "frontend/ToolProfile.h"

// The batch walk: extracts every container below folder, depth-first, into
// the mirrored folder below outputDir, and prints one result line each.
// Both folder strings end in the folder separator.
void ExtractTree(const ToolProfile& profile, bool deleteAfterExtract, const std::string& folder, const std::string& outputDir);
