#pragma once

#include <string>
#include <vector>

namespace testing_support {

// In a child made by fork, once its standard streams are set: closes every
// other descriptor and runs the command line, whose first word is a path or
// a program on the search path. Ends the child with 127 when it cannot run.
[[noreturn]] void ReplaceChildWith(const std::vector<std::string>& commandLine);

} // namespace testing_support
