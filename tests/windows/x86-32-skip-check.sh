#!/usr/bin/env bash
# The skip of the 32-bit Windows tests, tried on stand-in commands on any
# machine: scripts/x86-32-runs.sh, its program and its answers, and
# tests/windows/x86-32-or-skip.sh alone and in a CTest run with a fixture.
# Its program made unrunnable (an ELF machine number that no kernel runs, which
# the kernel refuses with the very ENOEXEC of one without IA32 emulation), the
# probe must answer as on such a machine and every wrapped test be skipped.
# Usage: tests/windows/x86-32-skip-check.sh SOURCE-DIR CTEST
set -uo pipefail

source_dir=$1
ctest=$2
probe=$source_dir/scripts/x86-32-runs.sh
wrapper=$source_dir/tests/windows/x86-32-or-skip.sh
reason='this machine cannot run 32-bit x86 programs (Exec format error)'
unrunnable=0x7FFF

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# expect WHAT STATUS STDOUT COMMAND...: COMMAND must end with STATUS and
# print STDOUT.
expect() {
  local what=$1 status=$2 stdout=$3 got_status=0 got
  shift 3
  got=$("$@" 2>stderr) || got_status=$?
  [[ $got_status == "$status" ]] || fail "$what: exit code $got_status, not $status; standard error: $(cat stderr)"
  [[ $got == "$stdout" ]] || fail "$what: printed '$got', not '$stdout'"
}

# The program: a static ELF32 i386 executable whose code is the exit system
# call with 42.
bash "$probe" --write i386
readelf -h -l i386 >headers 2>&1 || fail "readelf cannot read the program: $(cat headers)"
for line in 'Class: *ELF32' 'Data: *2.s complement, little endian' 'Type: *EXEC' 'Machine: *Intel 80386' \
  'Entry point address: *0x8048054' 'Number of program headers: *1' \
  'LOAD *0x000000 0x08048000 0x08048000 0x00060 0x00060 R E 0x1000'; do
  grep -q "$line" headers || fail "the program's headers lack '$line'"
done
[[ $(stat -c %s i386) == 96 ]] || fail "the program is $(stat -c %s i386) bytes long, not 96"
objdump -D -b binary -m i386 --start-address=0x54 i386 | sed -n 's/^ *5[0-9a-f]:\t[0-9a-f ]*\t//p' | tr -s ' ' >code
# shellcheck disable=SC2016 # the instructions as objdump writes them
printf '%s\n' 'mov $0x1,%eax' 'mov $0x2a,%ebx' 'int $0x80' | diff -u - code >&2 || fail "the program's code"

# X86_32_PROBE_MACHINE changes the machine number, the two bytes at offset 18
# (cmp -l counts from 1 and shows bytes in octal), and nothing else.
while read -r machine differences; do
  X86_32_PROBE_MACHINE=$machine bash "$probe" --write other
  [[ $(cmp -l i386 other | tr -s ' ' | sed 's/^ //' | paste -sd ' ') == "$differences" ]] ||
    fail "machine $machine: the program differs from the i386 one in '$(cmp -l i386 other | paste -sd ' ')', not '$differences'"
done <<'MACHINES'
3
0x7FFF 19 3 377 20 0 177
0x7fff 19 3 377 20 0 177
32767 19 3 377 20 0 177
62 19 3 76
0xFFFF 19 3 377 20 0 377
MACHINES

# The probe's answers. A machine number that no kernel runs gives the answer
# of a machine without IA32 emulation; a number that is none, or a probe that
# cannot even write its program, is the probe's own failure (2), never that
# answer (1).
for machine in 0x7FFF 32767 0xFFFE; do
  expect "probe of machine $machine" 1 "$reason" env X86_32_PROBE_MACHINE="$machine" bash "$probe"
done
for machine in abc 0x10000 65536 07 -3 '3 '; do
  expect "probe of machine '$machine'" 2 '' env X86_32_PROBE_MACHINE="$machine" bash "$probe"
done
expect "probe without a temporary folder" 2 '' env TMPDIR="$work/none" bash "$probe"

# The probe as it is: yes on a machine that runs 32-bit x86 programs, the
# reason on one that does not; never anything else.
runs=0
answer=$(bash "$probe" 2>stderr) || runs=$?
case $runs in
0) echo "This machine runs 32-bit x86 programs." ;;
1) [[ $answer == "$reason" ]] || fail "the probe printed '$answer', not '$reason'" ;;
*) fail "the probe failed: $(cat stderr)" ;;
esac

# The wrapper where the probe is refused: the reason, the skip code it is
# given, and the command not run. Where the probe fails: a failure, the
# command not run.
stand_in=(sh -c 'touch ran; exit 3')
expect "wrapper, probe refused" 77 "skipped: $reason" env X86_32_PROBE_MACHINE=$unrunnable bash "$wrapper" 77 "${stand_in[@]}"
expect "wrapper, probe refused, skip code 99" 99 "skipped: $reason" \
  env X86_32_PROBE_MACHINE=$unrunnable bash "$wrapper" 99 "${stand_in[@]}"
expect "wrapper, probe failed" 1 '' env TMPDIR="$work/none" bash "$wrapper" 77 "${stand_in[@]}"
[[ ! -e ran ]] || fail "the wrapper ran the command although it skipped or failed"

# The wrapper where the probe runs: the command with its arguments as they
# are, and its exit code.
if ((runs == 0)); then
  expect "wrapper, probe runs" 3 '[a b][][c]' bash "$wrapper" 77 sh -c 'printf "[%s]" "$@"; exit 3' sh 'a b' '' c
  expect "wrapper, probe runs, command succeeds" 0 '' bash "$wrapper" 77 true
fi

# A CTest run like the 32-bit Windows tests': a fixture's setup, a test that
# needs it and its cleanup, each behind the wrapper with SKIP_RETURN_CODE 77,
# each a stand-in that fails if it runs. The probe refused, all three are
# skipped, the reason is in each one's output and ctest ends with 0; where the
# probe runs, the stand-ins fail and so does ctest.
mkdir tests
{
  for test in setup needs_setup cleanup; do
    echo "add_test($test bash [[$wrapper]] 77 sh -c [[touch ran.$test; exit 1]])"
  done
  echo 'set_tests_properties(setup PROPERTIES FIXTURES_SETUP stand_in SKIP_RETURN_CODE 77)'
  echo 'set_tests_properties(needs_setup PROPERTIES FIXTURES_REQUIRED stand_in SKIP_RETURN_CODE 77)'
  echo 'set_tests_properties(cleanup PROPERTIES FIXTURES_CLEANUP stand_in SKIP_RETURN_CODE 77)'
} >tests/CTestTestfile.cmake
status=0
X86_32_PROBE_MACHINE=$unrunnable "$ctest" --test-dir tests -V >ctest-output 2>&1 || status=$?
((status == 0)) || fail "ctest with the probe refused: exit code $status"
number=0
for test in setup needs_setup cleanup; do
  number=$((number + 1))
  grep -Eq "Test +#$number: $test \.+\*+Skipped" ctest-output || fail "ctest with the probe refused: $test not skipped"
  grep -Fqx "$number: skipped: $reason" ctest-output || fail "ctest with the probe refused: no reason in $test's output"
  [[ ! -e tests/ran.$test ]] || fail "ctest with the probe refused: $test ran"
done
if ((failures)); then
  cat ctest-output >&2
fi
if ((runs == 0)); then
  "$ctest" --test-dir tests >ctest-output 2>&1 && fail "ctest with the probe running: the failing stand-ins passed"
fi

if ((failures)); then
  echo "failed checks of the 32-bit skip: $failures" >&2
  exit 1
fi
echo "The 32-bit Windows tests are skipped, with the reason, where the probe is refused."
