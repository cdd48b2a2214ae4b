#pragma once

#include "support/ContainersOfEveryKind.h"

namespace testing_support {

// The tool extracts the container into tool/ (miskan beside a copy of the
// bank there), dft extract into dft/, once into nothing and once more over
// what it wrote: each time dft says nothing, ends with 0, and leaves the
// tool's tree, byte for byte.
void ExpectDftExtractGivesTheToolsTree(const ToolContainer& run);

} // namespace testing_support
