#pragma once

#include <string>
#include <vector>

namespace testing_support {

// Stored names with a part that is exactly "..", between "\" or "/"
// separators or at either end. The tools refuse every one of them, so that
// nothing lands outside the output folder.
inline const std::vector<std::string> ParentPartNames = {
    "..", "..\\x", "x\\..", "x/../y", "\\..\\", "a\\..\\..\\x", "a\\b/..", "../", "..\\..\\..\\..\\tools-escape",
};

// Names whose dots make no whole ".." part: ordinary names to the tools.
inline const std::vector<std::string> DottedNames = {"...", ". .", "....", "a..b", "..a", "a..", ".. "};

} // namespace testing_support
