#!/usr/bin/env bash
# Builds everything with warnings as errors and runs every test: the Linux
# build's, then the Windows executables' under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset ci
cmake --build --preset ci -j "$(nproc)"
ctest --preset ci

bash scripts/test-windows.sh
