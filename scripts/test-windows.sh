#!/usr/bin/env bash
# Cross-builds the Windows executables (x86_64 and i686) with MinGW-w64 and
# runs the tests of both under Wine, each in a prefix its test run makes
# afresh: the i686 ones under Wine's 32-bit side. On a machine that cannot
# run 32-bit x86 programs (scripts/x86-32-runs.sh tells), Wine's 32-bit side
# cannot start: the i686 programs are built all the same, and each of their
# tests ends as skipped, with the reason.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh windows
for preset in windows-x64 windows-x86; do
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j "$(nproc)"
  if [[ $preset == windows-x86 ]]; then
    x86_32=0
    reason=$(bash scripts/x86-32-runs.sh) || x86_32=$?
    ((x86_32 <= 1)) || exit 1
    ((x86_32 == 0)) || echo "The 32-bit Windows tests are skipped: $reason. The 32-bit programs are built all the same."
  fi
  ctest --preset "$preset"
done

# Where the 32-bit tests ran, their skip is rehearsed: the same tests with the
# probe's program made unrunnable (an ELF machine number that no kernel runs,
# refused as a kernel without IA32 emulation refuses a 32-bit program). Each
# test whose command starts Wine (its loader or its server) must be skipped,
# with the reason in its output, and ctest must end with 0. Nothing starts
# Wine then, so this takes seconds.
if ((x86_32 == 0)); then
  rehearsal=$(mktemp)
  trap 'rm -f "$rehearsal"' EXIT
  rehearsed=0
  X86_32_PROBE_MACHINE=0x7FFF ctest --preset windows-x86 -V >"$rehearsal" 2>&1 || rehearsed=$?
  wine_tests=$(sed -n -E 's#^([0-9]+): Test command: (.*[ "])?[^ "]*/wine(server)?([ "].*)?$#\1#p' "$rehearsal")
  for test in $wine_tests; do
    grep -Eq "Test +#$test: .*\*\*\*Skipped" "$rehearsal" &&
      grep -Fqx "$test: skipped: this machine cannot run 32-bit x86 programs (Exec format error)" "$rehearsal" ||
      rehearsed=1
  done
  if ((rehearsed != 0)) || [[ -z $wine_tests ]]; then
    cat "$rehearsal"
    echo "FAIL: the 32-bit Windows tests were not all skipped, with the reason, when the probe's program was made unrunnable" >&2
    exit 1
  fi
  echo "Rehearsed: without 32-bit x86 programs, each 32-bit Windows test that starts Wine is skipped, with the reason."
fi
