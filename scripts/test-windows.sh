#!/usr/bin/env bash
# Cross-builds the Windows executables (x86_64 and i686) with MinGW-w64 and
# runs the x86_64 tests under Wine, in a prefix the test run makes afresh.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh windows
for preset in windows-x64 windows-x86; do
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j "$(nproc)"
done
ctest --preset windows-x64
