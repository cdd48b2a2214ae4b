#!/usr/bin/env bash
# Builds examples/library against an installed prefix, through its CMake
# package with the shared library and with the static one, and through
# pkg-config, runs each on example containers and
# compares what they print with what is expected; checks that the README's
# sample is that program.
# Usage: tests/install/example-program.sh CMAKE PREFIX LIBDIR MAKE-EXAMPLES
# LIBDIR: the library's folder below PREFIX, as lib.
set -euo pipefail

cmake=$1 prefix=$2 libdir=$3 make_examples=$4
source=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The README shows the program as it is.
diff -u "$source/examples/library/list-test-extract.cpp" \
  <(sed -n '/^```cpp$/,/^```$/p' "$source/README.md" | sed '1d;$d')

"$cmake" -S "$source/examples/library" -B "$work/cmake" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
"$cmake" --build "$work/cmake" >/dev/null
"$cmake" -S "$source/examples/library" -B "$work/cmake-static" -DCMAKE_PREFIX_PATH="$prefix" -DLINK_STATIC=ON >/dev/null
"$cmake" --build "$work/cmake-static" >/dev/null
# Linked statically, the program needs no libdft.so.
if ldd "$work/cmake-static/list-test-extract" | grep -q libdft; then
  echo "example-program: the static build loads libdft.so" >&2
  exit 1
fi
PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig
export PKG_CONFIG_PATH
# shellcheck disable=SC2046 # the flags are words
g++ -std=c++20 -o "$work/pkg-config-built" "$source/examples/library/list-test-extract.cpp" $(pkg-config --cflags --libs dft)

"$make_examples" "$work/examples" >/dev/null
for program in "$work/cmake/list-test-extract" "$work/cmake-static/list-test-extract" "$work/pkg-config-built"; do
  rm -rf "$work/out-folder"
  LD_LIBRARY_PATH=$prefix/$libdir "$program" "$work/examples/bundles/interface.bndl" "$work/out-folder" >"$work/out"
  diff -u - "$work/out" <<'PRINTED'
entry           290  ui/fonts/readme.txt
entry            21  ui/layout.cfg
entry            23  credits.txt
read 23 bytes of credits.txt
extracted ui/fonts/readme.txt
extracted credits.txt
PRINTED
  [[ $(cd "$work/out-folder" && find . -type f | sort) == $'./credits.txt\n./ui/fonts/readme.txt' ]] ||
    { echo "example-program: extracted other files than the text files" >&2; exit 1; }
  cmp "$work/out-folder/credits.txt" <("$prefix/bin/dft" cat "$work/examples/bundles/interface.bndl" credits.txt)
  status=0
  LD_LIBRARY_PATH=$prefix/$libdir "$program" "$work/missing.bndl" 2>"$work/err" || status=$?
  [[ $status == 2 ]] || { echo "example-program: exit code $status for a missing container" >&2; exit 1; }
  diff -u - "$work/err" <<<"list-test-extract: $work/missing.bndl: not an existing file"
done
