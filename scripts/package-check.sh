#!/usr/bin/env bash
# Builds the Debian package in build-package/, installs it on this machine,
# runs each installed program on an example container, builds the library's
# example program against the installed library and runs it, looks its manual page
# up with man, and removes the package again, also when a step fails.
# Needs root; the machine is left with the package removed.
set -euo pipefail
cd "$(dirname "$0")/.."

package=data-file-tools
build=build-package

if ((EUID != 0)); then
  echo "package-check: installing a package needs root" >&2
  exit 1
fi
if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
  echo "package-check: $package is installed already; remove it first: dpkg -r $package" >&2
  exit 1
fi

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
targets=(tobrel velkor miskan dft libdft_shared make-examples)
# The Python module, where this machine builds it.
if cmake --build "$build" --target help | grep python_dft >/dev/null; then
  targets+=(python_dft)
fi
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}" >/dev/null
rm -f "$build/$package"_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(echo "$build/$package"_*.deb)

depends=$(dpkg-deb -f "$deb" Depends)
echo "$deb: Depends: $depends"
for library in zlib1g libdeflate0 libstdc++6 libc6; do
  [[ ", $depends" == *", $library "* ]] || {
    echo "package-check: the package does not depend on $library" >&2
    exit 1
  }
done

trap 'dpkg -r "$package" >/dev/null' EXIT
trap 'exit 130' INT TERM
# The pages are wanted even where the dpkg configuration leaves manual pages
# out, as slim container images do.
dpkg --path-include='/usr/share/man/man1/*' -i "$deb" >/dev/null ||
  DEBIAN_FRONTEND=noninteractive apt-get install -f -y -q >/dev/null
[[ $(command -v velkor tobrel miskan dft) == $'/usr/bin/velkor\n/usr/bin/tobrel\n/usr/bin/miskan\n/usr/bin/dft' ]] || {
  echo "package-check: the programs are not the installed ones in /usr/bin" >&2
  exit 1
}
bash tests/install/check-installed.sh /usr "$build/bin/make-examples"
# A program of one's own, built against the installed library.
libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$build/CMakeCache.txt")
bash tests/install/example-program.sh cmake /usr "$libdir" "$build/bin/make-examples"
# The Python module, from a fresh interpreter in another folder.
if [[ " ${targets[*]} " == *" python_dft "* ]]; then
  bash tests/install/python-module.sh /usr "$libdir" "$build/bin/make-examples"
fi
