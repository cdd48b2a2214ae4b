#pragma once

#include <string>
#include <vector>

namespace testing_support {

// In a child made by fork, once its standard streams are set: closes every
// other descriptor and runs the command line, whose first word is a path or
// a program on the search path. Ends the child with 127 when it cannot run.
[[noreturn]] void ReplaceChildWith(const std::vector<std::string>& commandLine);

// Reads what arrives at both handles into the texts, until both ends are
// closed, so that neither fills up meanwhile. A terminal's master side
// counts as closed once it says EIO: no one holds the other side any more.
void ReadBothUntilClosed(int first, std::string& firstText, int second, std::string& secondText);

} // namespace testing_support
