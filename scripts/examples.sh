#!/usr/bin/env bash
# Builds the tools, makes a few example containers, takes them apart, and
# lists, tests and extracts them with dft.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target tobrel velkor miskan dft make-examples >/dev/null

bin=build/bin
examples=build/examples
rm -rf "$examples"
"$bin/make-examples" "$examples"

# Prints the command as it would be typed, a word with a shell's special
# characters in single quotes, then runs it.
run() {
  local word line=
  for word; do
    [[ $word =~ ^[A-Za-z0-9_./=-]+$ ]] || word="'$word'"
    line+=" $word"
  done
  echo
  echo "\$$line"
  "$@"
}

run "$bin/tobrel" "$examples/bundles/interface.bndl" "$examples/out/interface"
run "$bin/tobrel" -batch "$examples/bundles" "$examples/out/all-bundles"
run "$bin/velkor" "$examples/archives/game.arch01" "$examples/out/game"
run "$bin/velkor" -batch "$examples/archives" "$examples/out/all-archives"
run "$bin/miskan" "$examples/sounds/voices.bank"
run "$bin/dft" list "$examples/archives/game.arch01" "$examples/bundles/interface.bndl" "$examples/sounds/voices.bank"
run "$bin/dft" test "$examples/archives/game.arch01" "$examples/bundles/interface.bndl" "$examples/sounds/voices.bank"
# Only the text files of an archive and a bundle, each below a folder of its own.
run "$bin/dft" extract -v --into-folder-per-container --include '**/*.txt' -o "$examples/out/texts" \
  "$examples/archives/game.arch01" "$examples/bundles/interface.bndl"

echo
echo "Files written below $examples:"
(cd "$examples" && find out sounds -type f | sort)
