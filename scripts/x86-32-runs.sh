#!/usr/bin/env bash
# Tells whether this machine runs 32-bit x86 programs, by running one: a
# static ELF32 i386 program of 96 bytes, written here, whose three
# instructions end it through the 32-bit system call with exit code 42. A
# kernel without IA32 emulation refuses it with ENOEXEC (Exec format error),
# and then Wine's 32-bit side cannot start either.
#
# Exit code 0: it runs. 1: the kernel refuses it with ENOEXEC; the reason is
# printed on standard output. 2: anything else went wrong, told on standard
# error; that is the probe's own failure, never a reason to skip.
#
# X86_32_PROBE_MACHINE sets the program's ELF machine number (default 3,
# i386). A number that no kernel runs, such as 0x7FFF, meets the very ENOEXEC
# of a kernel without IA32 emulation: the way to try, on a machine that runs
# 32-bit programs, what happens on one that does not.
#
# Usage: scripts/x86-32-runs.sh [--write FILE]
#   --write FILE  only writes the program to FILE, to be looked at
set -euo pipefail
trap 'exit 2' ERR # a failure of the probe itself is never taken for a refusal
export LC_ALL=C # the shell's and the system's messages as they are matched below

machine=${X86_32_PROBE_MACHINE:-3}
if [[ ! $machine =~ ^(0[xX][0-9a-fA-F]{1,4}|[1-9][0-9]{0,4}|0)$ ]] || ((machine > 0xFFFF)); then
  echo "x86-32-runs.sh: X86_32_PROBE_MACHINE is '$machine', not a number from 0 to 0xFFFF" >&2
  exit 2
fi

# le COUNT VALUE: VALUE as COUNT bytes, the lowest first, in printf's \x form.
le() {
  local i
  for ((i = 0; i < $1; i++)); do
    printf '\\x%02x' $(($2 >> 8 * i & 255))
  done
}

# The program: the ELF header, one loadable segment that maps the whole file,
# readable and executable, at the usual base, and the code right behind them.
base=0x08048000
size=96
program() {
  local header segment code
  header='\x7fELF\x01\x01\x01'$(le 9 0)                          # 32-bit, little-endian, ELF version 1, System V ABI
  header+=$(le 2 2)$(le 2 "$machine")$(le 4 1)                    # an executable, for the machine, ELF version 1
  header+=$(le 4 $((base + 84)))$(le 4 52)$(le 4 0)$(le 4 0)      # entry, program headers, no section headers, no flags
  header+=$(le 2 52)$(le 2 32)$(le 2 1)$(le 2 0)$(le 2 0)$(le 2 0) # header sizes, one program header, no sections
  segment=$(le 4 1)$(le 4 0)$(le 4 $base)$(le 4 $base)            # PT_LOAD of the file from its start
  segment+=$(le 4 $size)$(le 4 $size)$(le 4 5)$(le 4 0x1000)      # its sizes in the file and in memory, R+X, page-aligned
  code='\xb8\x01\x00\x00\x00'                                     # mov eax, 1 (exit)
  code+='\xbb\x2a\x00\x00\x00'                                    # mov ebx, 42
  code+='\xcd\x80'                                                # int 0x80
  # shellcheck disable=SC2059 # the \x escapes are the format's own
  printf "$header$segment$code"
}

if [[ ${1:-} == --write ]]; then
  program >"$2"
  exit 0
fi

folder=$(mktemp -d) || exit 2
trap 'rm -rf "$folder"' EXIT
program >"$folder/probe"
if [[ $(stat -c %s "$folder/probe") != "$size" ]]; then
  echo "x86-32-runs.sh: the program written is not $size bytes long" >&2
  exit 2
fi
chmod +x "$folder/probe"

status=0
"$folder/probe" 2>"$folder/stderr" || status=$?
if ((status == 42)); then
  exit 0
fi
# The shell reports the kernel's ENOEXEC for a binary file with exit code 126.
if ((status == 126)) && grep -q 'Exec format error' "$folder/stderr"; then
  echo 'this machine cannot run 32-bit x86 programs (Exec format error)'
  exit 1
fi
echo "x86-32-runs.sh: the 32-bit probe program ended with exit code $status, not 42: $(cat "$folder/stderr")" >&2
exit 2
