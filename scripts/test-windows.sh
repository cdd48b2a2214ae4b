#!/usr/bin/env bash
# Cross-builds the Windows executables (x86_64 and i686) with MinGW-w64 and
# runs the tests of both under Wine, each in a prefix its test run makes
# afresh: the i686 ones under Wine's 32-bit side.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh windows
for preset in windows-x64 windows-x86; do
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j "$(nproc)"
  ctest --preset "$preset"
done
