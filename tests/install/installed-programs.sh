#!/usr/bin/env bash
# Installs the build tree into a fresh prefix with cmake --install, checks that
# exactly the four programs, their manual pages and their bash completions
# land there, and runs them.
# Usage: tests/install/installed-programs.sh CMAKE BUILD-DIR CONFIG MAKE-EXAMPLES
set -euo pipefail

cmake=$1 build=$2 config=$3 make_examples=$4
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

"$cmake" --install "$build" --config "$config" --prefix "$prefix" >/dev/null
diff -u - <(cd "$prefix" && find . -type f | sort) <<'INSTALLED'
./bin/dft
./bin/miskan
./bin/tobrel
./bin/velkor
./share/bash-completion/completions/dft
./share/bash-completion/completions/miskan
./share/bash-completion/completions/tobrel
./share/bash-completion/completions/velkor
./share/man/man1/dft.1
./share/man/man1/miskan.1
./share/man/man1/tobrel.1
./share/man/man1/velkor.1
INSTALLED

MANPATH=$prefix/share/man bash "$(dirname "$0")/check-installed.sh" "$prefix" "$make_examples"
