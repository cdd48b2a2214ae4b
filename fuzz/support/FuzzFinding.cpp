/*
 * Reports a finding on standard error, then aborts without running destructors.
 */
#include "support/FuzzFinding.h"

#include <cstdio>
#include <cstdlib>

void FuzzFinding(const std::string& what) {
  std::fprintf(stderr, "fuzz finding: %s\n", what.c_str());
  std::abort();
}
