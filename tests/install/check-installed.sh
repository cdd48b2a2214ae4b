#!/usr/bin/env bash
# Runs installed programs as a user would: each extractor without arguments,
# on an example container and on a container cut short, dft on the same
# containers, looks each manual page up with man, and completes each
# program's command line with its installed bash completion. Checks exit statuses,
# standard output and error, and the files written. MANPATH must lead man to
# the installed pages.
# Usage: tests/install/check-installed.sh PREFIX MAKE-EXAMPLES
#   PREFIX         where the programs (bin/) and pages (share/man/) are installed
#   MAKE-EXAMPLES  the build's make-examples program
set -euo pipefail

prefix=$1
make_examples=$(realpath "$2")
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

"$make_examples" examples || {
  echo "FAIL: $make_examples could not make the examples" >&2
  exit 1
}
head -c 20 examples/archives/game.arch01 >cut.arch01
head -c 20 examples/bundles/interface.bndl >cut.bndl
head -c 200 examples/sounds/voices.bank >cut.bank

# run STATUS LINES PROGRAM ARGUMENT...: runs the installed program, which must
# end with STATUS and print its banner and then LINES (one per line, none when
# empty). Status 0 wants nothing on standard error, status 1 the report of a
# container that ends too early.
run() {
  local status=$1 lines=$2 program=$3
  shift 3
  local what="$program $*" got=0
  "$prefix/bin/$program" "$@" >stdout 2>stderr || got=$?
  [[ $got == "$status" ]] || fail "$what: exit status $got, not $status"
  {
    printf -- '--------------------------------\n%s v 0.1\n' "${program^}"
    printf -- 'Unpacks the data files of another application\n--------------------------------\n'
    [[ -z $lines ]] || printf '%s\n' "$lines"
  } >expected-stdout
  diff -u expected-stdout stdout >&2 || fail "$what: standard output"
  if ((status == 1)); then
    printf 'Exception EInOutError in module %s at ADDRESS.\nRead beyond end of file.\n\n' "$program" >expected-stderr
  else
    : >expected-stderr
  fi
  sed -E 's/ at [0-9A-F]{8}\.$/ at ADDRESS./' stderr | diff -u expected-stderr - >&2 || fail "$what: standard error"
}

#   status  lines after the banner                                        program and arguments
run 0 "No parameters specified!"                                          velkor
run 0 "No parameters specified!"                                          tobrel
run 0 ""                                                                  miskan
run 0 $'Extracting: examples/archives/game.arch01\nExtracting finished...' velkor examples/archives/game.arch01 out/game
run 0 $'Extracting: examples/bundles/interface.bndl\nExtracting finished...' tobrel examples/bundles/interface.bndl out/interface
run 0 $'Extracting: examples/sounds/voices.bank\nExtracting finished...'  miskan examples/sounds/voices.bank
run 1 "Extracting: cut.arch01"                                            velkor cut.arch01
run 1 "Extracting: cut.bndl"                                              tobrel cut.bndl
run 1 "Extracting: cut.bank"                                              miskan cut.bank

# What the extractions wrote: each file with one of its lines, both chunks of
# the compressed file included.
while read -r file line; do
  grep -qxF "$line" "$file" 2>/dev/null || fail "$file does not hold the line '$line'"
done <<'FILES'
out/game/text/story.txt Once upon a time, in a packed data file 0
out/game/text/story.txt Once upon a time, in a packed data file 399
out/game/text/story.txt The end.
out/game/text/plain.txt stored as it is
out/game/data/levels/level1.map tile 49
out/interface/ui/fonts/readme.txt glyph table 19
out/interface/ui/layout.cfg height=480
out/interface/credits.txt Made for the examples.
FILES

# Each sound as a WAV file: the 44-byte header and the sound's bytes.
while read -r file size; do
  [[ -f $file && $(stat -c %s "$file") == "$size" && $(head -c 4 "$file") == RIFF ]] ||
    fail "$file is not a WAV file of $size bytes"
done <<'FILES'
examples/sounds/voices.bank0.wav 8044
examples/sounds/voices.bank1.wav 16044
examples/sounds/voices.bank2.wav 4044
FILES
[[ ! -e examples/sounds/voices.bank3.wav ]] || fail "a WAV file for a sound the bank does not hold"

# dft on the same examples: the listing of a bundle, every container tested
# whole, one entry printed as extraction wrote it, and a container cut short.
"$prefix/bin/dft" list examples/bundles/interface.bndl >stdout 2>stderr || fail "dft list: exit status $?"
diff -u - stdout >&2 <<'LISTING' || fail "dft list: standard output"
kind               size       packed  path
entry               290          290  ui/fonts/readme.txt
entry                21           21  ui/layout.cfg
entry                23           23  credits.txt
total               334          334  3 entries, packed to 100 %
LISTING
[[ ! -s stderr ]] || fail "dft list: standard error: $(cat stderr)"
"$prefix/bin/dft" test examples/archives/game.arch01 examples/bundles/interface.bndl examples/sounds/voices.bank >stdout 2>stderr ||
  fail "dft test: exit status $?"
diff -u - stdout >&2 <<'SUMMARIES' || fail "dft test: standard output"
examples/archives/game.arch01: 3 entries checked, 0 damaged, 0 refused, 0 warnings
examples/bundles/interface.bndl: 3 entries checked, 0 damaged, 0 refused, 0 warnings
examples/sounds/voices.bank: 3 entries checked, 0 damaged, 0 refused, 0 warnings
total: 3 containers, 0 unreadable: 9 entries checked, 0 damaged, 0 refused, 0 warnings
SUMMARIES
[[ ! -s stderr ]] || fail "dft test: standard error: $(cat stderr)"
"$prefix/bin/dft" cat examples/archives/game.arch01 text/story.txt | cmp -s - out/game/text/story.txt ||
  fail "dft cat does not print what velkor wrote"
status=0
"$prefix/bin/dft" test cut.arch01 >stdout 2>stderr || status=$?
[[ $status == 2 && $(cat stderr) == "dft: cut.arch01: Read beyond end of file." ]] ||
  fail "dft test cut.arch01: exit status $status, $(cat stderr)"

# dft extract of the text files of an archive: what velkor wrote of them,
# nothing else, and not a word on a pipe.
"$prefix/bin/dft" extract -o extracted --include 'text/**' examples/archives/game.arch01 >stdout 2>stderr ||
  fail "dft extract: exit status $?"
[[ ! -s stdout && ! -s stderr ]] || fail "dft extract printed: $(cat stdout stderr)"
diff -r out/game/text extracted/text >&2 || fail "dft extract does not write what velkor wrote"
[[ $(ls extracted) == text ]] || fail "dft extract wrote more than the text files: $(ls extracted)"

bash "$here/completion.sh" "$prefix" || fail "the bash completions"

for program in velkor tobrel miskan dft; do
  page=$(man -w "$program" 2>&1) || true
  [[ $page == "$prefix/share/man/man1/$program.1"* ]] || fail "man -w $program: $page"
done

if ((failures)); then
  echo "failed checks of the installed programs: $failures" >&2
  exit 1
fi
echo "The installed programs and manual pages below $prefix work."
