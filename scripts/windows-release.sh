#!/usr/bin/env bash
# Makes the Windows release in build-release/, for 64-bit (win64) and 32-bit
# (win32) Windows each: a zip file of one folder named after the package,
# version and system, which holds the programs, README.txt with CR LF line
# ends and the manual pages as HTML; and an installer made with NSIS from the
# same folder. Builds the programs in the Windows presets' own folders, so
# that after the Windows tests the release holds the very programs they
# tried, and nothing is built again.
set -euo pipefail
cd "$(dirname "$0")/.."

package=data-file-tools
out=build-release

bash scripts/install-deps.sh windows
rm -rf "$out"
mkdir -p "$out"

# release SYSTEM PRESET: builds the programs with PRESET (only those, not
# its tests), then makes SYSTEM's zip file and installer in $out. The build
# type stays the preset's, the one the tests run; installing with --strip
# drops the debugging data.
release() {
  local system=$1 preset=$2
  local build=build-$preset # the preset's folder
  cmake --preset "$preset" >/dev/null
  cmake --build "$build" -j "$(nproc)" --target velkor tobrel miskan dft >/dev/null
  local stage=$build/release-stage
  rm -rf "$stage"
  cmake --install "$build" --prefix "$stage" --strip >/dev/null

  local version
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
  local name=$package-$version-$system
  local folder=$out/$name
  mkdir -p "$folder/manual"
  cp "$stage"/bin/*.exe "$folder/"
  local page
  for page in "$stage"/share/man/man1/*.1; do
    mandoc -Thtml "$page" >"$folder/manual/$(basename "$page" .1).html"
  done
  sed -e "s/@VERSION@/$version/g" -e "s/@SYSTEM@/$system/g" -e 's/$/\r/' packaging/windows/README.txt >"$folder/README.txt"
  (cd "$out" && find "$name" | LC_ALL=C sort | zip -qX -@ "$name.zip")

  # The uninstaller removes what the installer put there, by name: each file
  # of the folder, then each folder below it, the deepest first.
  local removal=$build/remove-files.nsh
  (
    cd "$folder"
    find . -mindepth 1 -type f | sort | sed -e 's|^\./||' -e 's|/|\\|g' -e 's|.*|Delete "$INSTDIR\\&"|'
    find . -mindepth 1 -type d | sort -r | sed -e 's|^\./||' -e 's|/|\\|g' -e 's|.*|RMDir "$INSTDIR\\&"|'
  ) >"$removal"
  makensis -V2 "-DPACKAGE=$package" "-DVERSION=$version" "-DSYSTEM=$system" "-DFOLDER=$PWD/$folder" \
    "-DREMOVE_FILES=$PWD/$removal" "-DOUTFILE=$PWD/$out/$name-setup.exe" packaging/windows/installer.nsi
}

release win64 windows-x64
release win32 windows-x86
(cd "$out" && ls -l -- *.zip *-setup.exe)
