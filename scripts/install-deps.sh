#!/usr/bin/env bash
# Installs, from Debian's packages, what building and testing the tools need.
# Packages already present are left alone; nothing is asked.
# Usage: scripts/install-deps.sh [fuzz | windows]
set -euo pipefail

packages=(
  cmake g++ make pkg-config ca-certificates
  clang-format      # the layout check of every C++ file
  libgtest-dev      # unit and end-to-end tests
  zlib1g-dev        # velkor's inflation
  libdeflate-dev    # velkor's fast inflation path
  libsndfile1-dev   # dft pack --convert decodes sounds with it; the tests open every written WAV file with it
  libsoxr-dev       # dft pack --convert resamples sounds with it
  libcli11-dev      # dft's command line (header-only, also for the Windows build)
  nlohmann-json3-dev # dft's JSON Lines, and the tests that read them back (header-only)
  libgcrypt20-dev   # the checksums of dft test --manifest
  strace            # the tests see -d sync each container's files before deleting it
  groff-base mandoc # the manual pages' checks: groff and mandoc say nothing about them
  man-db            # man, to render the pages and find the installed ones
  bash-completion   # its loader finds the installed completions in the install check
  dpkg-dev file     # the Debian package: its Depends line from the programs' libraries
  python3-dev pybind11-dev python3-pybind11 # the Python module, for Debian's own Python 3
  python3-pytest mypy # the Python module's tests, and the check of its type stubs
  libcpp-httplib-dev # dft serve's HTTP server
  unzip             # the tests unpack the zip files dft serve writes
  chromium chromium-driver python3-selenium # dft serve's page, tried in a headless browser by the tests
)

# With "fuzz": clang and its sanitizer and libFuzzer runtimes as well.
if [[ ${1:-} == fuzz ]]; then
  packages+=(clang libclang-rt-14-dev)
fi

# With "windows": the MinGW-w64 cross compilers (POSIX thread model), zlib
# for both Windows targets, GoogleTest's sources and Wine to run the tests,
# its 32-bit side (wine32, from the i386 architecture) for the i686 programs.
if [[ ${1:-} == windows ]]; then
  packages+=(g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix libz-mingw-w64-dev googletest wine64 wine wine32:i386)
  packages+=(libgcrypt-mingw-w64-dev) # dft's checksums, linked statically into both Windows builds
  packages+=(nsis zip unzip) # the Windows release: its installers and zip files, and the check that unpacks them
  if [[ $(dpkg --print-architecture) == amd64 ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386 # the next apt-get update fetches its package lists
  fi
fi

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done

if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# With "windows", also libdeflate's sources, of the version the Linux build
# links, which the Windows builds compile with the cross compilers (Debian
# ships no libdeflate for Windows). apt-get source needs deb-src lines: when
# there are none, the Debian archive's deb lines are copied as deb-src ones.
libdeflate_sources=/usr/local/src/libdeflate
if [[ ${1:-} == windows ]]; then
  version=$(dpkg-query -W -f='${source:Version}' libdeflate-dev)
  if [[ ! -f $libdeflate_sources/debian/changelog ||
    $(dpkg-parsechangelog -l "$libdeflate_sources/debian/changelog" -S Version) != "$version" ]]; then
    if ! grep -Eqs '^[[:space:]]*(deb-src[[:space:]]|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/*.list \
      /etc/apt/sources.list.d/*.sources; then
      if [[ -f /etc/apt/sources.list.d/debian.sources ]]; then
        sed -E 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >/etc/apt/sources.list.d/debian-src.sources
      else
        sed -n -E 's/^deb[[:space:]]/deb-src /p' /etc/apt/sources.list >/etc/apt/sources.list.d/debian-src.list
      fi
    fi
    apt-get update -q
    download=$(mktemp -d)
    chown _apt "$download" 2>/dev/null || true # apt fetches as its own user where it may
    (cd "$download" && apt-get source -q "libdeflate=$version")
    rm -rf "$libdeflate_sources"
    mkdir -p "$(dirname "$libdeflate_sources")"
    mv "$download"/libdeflate-*/ "$libdeflate_sources"
    rm -rf "$download"
  fi
fi
