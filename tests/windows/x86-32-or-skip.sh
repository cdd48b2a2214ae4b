#!/usr/bin/env bash
# Runs a test of the 32-bit Windows programs, or skips it where this machine
# cannot run 32-bit x86 programs at all, so that Wine's 32-bit side cannot
# start: scripts/x86-32-runs.sh runs a tiny 32-bit program to tell.
#
# Where it runs, this script becomes COMMAND (the test's process is then
# COMMAND's, as without this script). Where the kernel refuses it, the
# reason is printed and the exit code is SKIP-CODE, which the test's
# SKIP_RETURN_CODE makes CTest's skip. A failure of the probe itself fails
# the test.
# Usage: tests/windows/x86-32-or-skip.sh SKIP-CODE COMMAND [ARGUMENT...]
set -euo pipefail

skip_code=$1
shift
status=0
reason=$(bash "$(dirname "$0")/../../scripts/x86-32-runs.sh") || status=$?
case $status in
0) exec "$@" ;;
1)
  echo "skipped: $reason"
  exit "$skip_code"
  ;;
*) exit 1 ;;
esac
