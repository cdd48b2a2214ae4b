#!/usr/bin/env bash
# Checks the installed bash completions: each file, sourced in a plain bash,
# registers its function, and the function offers what a user should see
# for a few command lines in a folder of example files. Where bash-completion
# is installed, its loader also finds each file below the prefix by the
# program's name, as it does on a user's machine.
# Usage: tests/install/completion.sh PREFIX
#   PREFIX  where the completions are installed (share/bash-completion/completions/)
set -euo pipefail

completions=$(realpath "$1")/share/bash-completion/completions
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
touch a.arch01 B.ARCH01 c.bndl D.Bndl notes.txt
mkdir sub

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# offers EXPECTED WORD...: completing the last word (empty for the next one)
# of the command line WORD... offers exactly EXPECTED, a sorted,
# blank-separated list.
offers() {
  local expected=$1
  shift
  local program=$1 got
  got=$(
    # shellcheck disable=SC1090 # the file under test
    source "$completions/$program"
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}
    "$(complete -p "$program" | sed -E 's/.*-F ([^ ]+) .*/\1/')" "$program" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | sort | xargs
  )
  [[ $got == "$expected" ]] || fail "$* -> '$got', not '$expected'"
}

#      what is offered                                                          the command line
offers "--help --version cat extract list pack serve test"                     dft ""
offers "extract"                                                                dft ex
offers "--exclude --format --help --ignore-case --include --json --manifest --name --no-progress --progress --recursive" dft test --
offers "--ignore-case --include"                                                dft cat --i
offers "--include --into-folder-per-container"                                  dft extract --in
offers "--follow-links --format"                                                dft extract --f
offers "arch01 bank bndl"                                                       dft list --format ""
offers "bank bndl"                                                              dft extract --format b
offers "arch01 bank bndl"                                                       dft cat --format =
offers "bndl"                                                                   dft list --format = bn
offers "--human-readable"                                                      dft list --hu
offers "sha1 sha256 sha512"                                                     dft test --manifest sh
offers "sub"                                                                    dft extract -o ""
offers "--dereference"                                                          dft pack --de
offers "--dry-run"                                                              dft pack --dr
offers "--bind --format --help --name --open --port"                            dft serve --
offers ""                                                                       dft serve --port ""
offers ""                                                                       dft extract --include ""
offers "B.ARCH01 D.Bndl a.arch01 c.bndl notes.txt sub"                          dft test --json ""
offers "-batch B.ARCH01 a.arch01 sub"                                           velkor ""
offers "-batch D.Bndl c.bndl sub"                                               tobrel ""
offers "-d sub"                                                                 velkor a.arch01 ""
offers "-d"                                                                     velkor a.arch01 sub ""
offers "-d sub"                                                                 tobrel -batch sub ""
offers "-d"                                                                     tobrel -batch sub sub ""
offers "B.ARCH01 D.Bndl a.arch01 c.bndl notes.txt sub"                          miskan ""
offers ""                                                                       miskan notes.txt ""

# bash-completion's loader finds a program's file by its name below
# XDG_DATA_DIRS, as it finds the installed ones on a user's machine.
loader=/usr/share/bash-completion/bash_completion
if [[ -r $loader ]]; then
  for program in dft velkor tobrel miskan; do
    registered=$(
      XDG_DATA_DIRS=$(dirname "$(dirname "$completions")") BASH_COMPLETION_USER_DIR=$work/none bash --norc -c \
        "source $loader; __load_completion $program; complete -p $program" 2>&1
    ) || true
    [[ $registered == "complete -F _"*" $program" ]] || fail "bash-completion does not load $program: $registered"
  done
else
  echo "skipped: bash-completion's loader is not installed ($loader), so only the files themselves were checked"
fi

if ((failures)); then
  echo "failed checks of the bash completions: $failures" >&2
  exit 1
fi
echo "The bash completions below $completions work."
