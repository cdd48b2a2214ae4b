#!/usr/bin/env bash
# Imports the installed Python module dft in a fresh interpreter of Debian's
# Python, in a folder outside the trees, checks that it is the one below the
# prefix, and reads an example archive with it: every entry's bytes, whole
# and streamed, must be those the installed velkor writes.
# Usage: tests/install/python-module.sh PREFIX LIBDIR MAKE-EXAMPLES
#   PREFIX  where the package is installed (the module below
#           lib/python3/dist-packages, the programs in bin/)
#   LIBDIR  the library's folder below PREFIX; /usr's Python and loader
#           find both there without being told
set -euo pipefail

prefix=$(realpath "$1") libdir=$2 make_examples=$(realpath "$3")
packages=$prefix/lib/python3/dist-packages
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

"$make_examples" examples >/dev/null
"$prefix/bin/velkor" examples/archives/game.arch01 out >/dev/null
found=()
if [[ $prefix != /usr ]]; then
  found=(PYTHONPATH="$packages" LD_LIBRARY_PATH="$prefix/$libdir")
fi
env -u PYTHONPATH -u PYTHONHOME "${found[@]}" /usr/bin/python3 -s - "$packages/dft/__init__.py" <<'PYTHON'
import os
import sys

import dft

if os.path.realpath(dft.__file__) != os.path.realpath(sys.argv[1]):
    sys.exit(f"python-module: dft was imported from {dft.__file__}, not {sys.argv[1]}")
with dft.open("examples/archives/game.arch01") as container:
    names = container.namelist()
    for name in names:
        with open(os.path.join("out", name), "rb") as written:
            expected = written.read()
        with container.open(name) as file:
            streamed = file.read()
        if container.read(name) != expected or streamed != expected:
            sys.exit(f"python-module: dft reads {name} otherwise than velkor writes it")
print(f"import dft: {dft.__file__}, {len(names)} entries read as velkor writes them")
PYTHON
