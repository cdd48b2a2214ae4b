#!/usr/bin/env bash
# Installs the build tree into a fresh prefix with cmake --install, checks that
# exactly the four programs, their manual pages, their bash completions and
# the library with its headers, CMake package and pkg-config file land there,
# and runs the programs; builds the library's example program against the
# prefix as a program outside the tree would be built, with CMake and with
# pkg-config, and runs it.
# Usage: tests/install/installed-programs.sh CMAKE BUILD-DIR CONFIG MAKE-EXAMPLES
set -euo pipefail

cmake=$1 build=$2 config=$3 make_examples=$4
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

"$cmake" --install "$build" --config "$config" --prefix "$prefix" >/dev/null
# The library's folder is lib or lib64, as GNUInstallDirs chooses; one file
# of the CMake package is named after the build's configuration.
libdir=$(cd "$prefix" && echo lib*)
# Every file the install puts in the prefix: with the Python package where
# the build made it (its module's name tells the Python it is for).
expected() {
  cat <<'INSTALLED'
./LIB/cmake/dft/dftConfig.cmake
./LIB/cmake/dft/dftConfigVersion.cmake
./LIB/cmake/dft/dftTargets-CONFIG.cmake
./LIB/cmake/dft/dftTargets.cmake
./LIB/libdft.a
./LIB/libdft.so.0.1.0
./LIB/pkgconfig/dft.pc
./bin/dft
./bin/miskan
./bin/tobrel
./bin/velkor
./include/dft/Api.h
./include/dft/Container.h
./include/dft/ContainerFormat.h
./include/dft/ContainerWriter.h
./include/dft/Entry.h
./include/dft/EntryReader.h
./include/dft/Error.h
./include/dft/Extractor.h
./include/dft/FolderPack.h
./include/dft/Problem.h
./include/dft/Repack.h
./include/dft/Selection.h
./include/dft/Walk.h
./share/bash-completion/completions/dft
./share/bash-completion/completions/miskan
./share/bash-completion/completions/tobrel
./share/bash-completion/completions/velkor
./share/man/man1/dft.1
./share/man/man1/miskan.1
./share/man/man1/tobrel.1
./share/man/man1/velkor.1
INSTALLED
  if [[ -d $build/python/dft ]]; then
    printf './lib/python3/dist-packages/dft/%s\n' __init__.py __init__.pyi _dft.SO _errors.py _files.py py.typed
  fi
}
diff -u <(expected | sort) <(cd "$prefix" && find . -type f | sed "s|^./$libdir/|./LIB/|; s|^./LIB/python3/|./lib/python3/|; s|dftTargets-.*\.cmake|dftTargets-CONFIG.cmake|; s|/_dft\..*\.so$|/_dft.SO|" | sort)

# The Python package imports in a fresh interpreter from where it was
# installed, and reads a container.
if [[ -d $build/python/dft ]]; then
  bash "$(dirname "$0")/python-module.sh" "$prefix" "$libdir" "$make_examples" >/dev/null
fi

MANPATH=$prefix/share/man bash "$(dirname "$0")/check-installed.sh" "$prefix" "$make_examples"

bash "$(dirname "$0")/example-program.sh" "$cmake" "$prefix" "$libdir" "$make_examples"
