#pragma once

#include <string>

// Ends the fuzz run with a finding: says what was found on standard error and
// aborts, so that libFuzzer (or the seed runner) keeps the input.
[[noreturn]] void FuzzFinding(const std::string& what);
