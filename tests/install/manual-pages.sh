#!/usr/bin/env bash
# Checks the manual pages: groff (all warnings on) and mandoc's lint say
# nothing about them, man renders them with the usual sections in the usual
# order, their NAME line is one that man's index reads, and their header
# carries the project's version.
# Usage: tests/install/manual-pages.sh VERSION PAGE...
set -euo pipefail

version=$1
shift

sections=(NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" DIAGNOSTICS EXAMPLES "SEE ALSO")

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# says WHAT COMMAND...: the command must succeed and print nothing at all.
says_nothing() {
  local what=$1 said
  shift
  said=$("$@" 2>&1) || fail "$what: exit status $?"
  [[ -z $said ]] || fail "$what says:"$'\n'"$said"
}

for page; do
  program=$(basename "$page" .1)
  says_nothing "groff -ww $page" groff -ww -man -Tutf8 -z "$page"
  says_nothing "mandoc lint $page" mandoc -T lint "$page"

  grep -q "^\.TH ${program^^} 1 [0-9]\{4\}-[0-9]\{2\}-[0-9]\{2\} \"data-file-tools $version\" " "$page" ||
    fail "$page: .TH does not carry the date and data-file-tools $version"
  [[ $(lexgrog "$page" 2>&1) == "$page: \"$program - "* ]] || fail "$page: NAME line: $(lexgrog "$page" 2>&1)"

  rendered=$(MANWIDTH=80 man -l -P cat "$page" 2>&1) || fail "man -l $page: exit status $?"
  # The section headings, in order, are the lines that start at the margin.
  mapfile -t headings < <(grep -E '^[A-Z][A-Z ]+$' <<<"$rendered")
  next=0
  for heading in "${headings[@]}"; do
    [[ $next -lt ${#sections[@]} && $heading == "${sections[next]}" ]] && next=$((next + 1))
  done
  ((next == ${#sections[@]})) || fail "$page: section ${sections[next]} missing or out of order (has: ${headings[*]})"
done

if ((failures)); then
  echo "failed checks of the manual pages: $failures" >&2
  exit 1
fi
echo "The manual pages $* render cleanly."
