#!/usr/bin/env bash
# Tries the Windows release as a user would, under Wine: the win64 release in
# a fresh 64-bit prefix, the win32 release in a fresh 32-bit one. Unpacks each
# zip file and runs every program from it on an example container; runs each
# installer with /S, checks the files, the user's PATH and the entry in the
# list of installed programs, lets a new process find velkor.exe through PATH
# and extract a container, then runs the uninstaller with /S and checks that
# the files, the PATH entry and the list's entry are gone. The win32
# installer is tried in the 64-bit prefix as well, where it belongs in
# Program Files (x86). Each program's output must be what the Linux build's
# program writes, byte for byte. On a machine that cannot run 32-bit x86
# programs (scripts/x86-32-runs.sh tells), Wine's 32-bit side cannot start:
# there the 32-bit half, everything that runs the win32 release's programs,
# is skipped with the reason, and only the win32 zip file's contents and
# the installer's presence are checked.
# Usage: tests/windows-release/check-release.sh RELEASE LINUX-BIN
#   RELEASE    the folder scripts/windows-release.sh fills (build-release)
#   LINUX-BIN  the Linux build's programs (build/bin): make-examples, and
#              velkor, tobrel and miskan to compare with
set -euo pipefail

release=$(realpath "$1")
linux_bin=$(realpath "$2")
x86_32_probe=$(realpath "$(dirname "$0")/../../scripts/x86-32-runs.sh")
package=data-file-tools
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\'$package

work=$(mktemp -d)
cleanup() {
  local prefix
  for prefix in "$work"/prefix-*; do
    [[ ! -d $prefix ]] || WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
cd "$work"

# Windows names become Unix names in UTF-8; a prefix needs neither .NET nor
# the HTML engine, whose set-up would only cost time.
export WINEDEBUG=-all LC_ALL=C.UTF-8 WINEDLLOVERRIDES='mscoree,mshtml='

# A 64-bit prefix runs under Wine's 64-bit loader: Debian's wine command
# takes the 32-bit loader wherever it is installed, also on a machine that
# cannot run it.
wine() {
  if [[ ${WINEARCH:-} == win64 && -x /usr/lib/wine/wine64 ]]; then
    WINELOADER=/usr/lib/wine/wine64 /usr/lib/wine/wine64 "$@"
  else
    command wine "$@"
  fi
}

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

zips=("$release/$package"-*-win64.zip)
[[ ${#zips[@]} == 1 && -f ${zips[0]} ]] || {
  echo "FAIL: no single $package-VERSION-win64.zip in $release" >&2
  exit 1
}
version=${zips[0]##*/"$package"-}
version=${version%-win64.zip}

# What the Linux programs write, to compare the Windows programs' files with.
"$linux_bin/make-examples" examples >/dev/null
"$linux_bin/velkor" examples/archives/game.arch01 expected/velkor >/dev/null
"$linux_bin/tobrel" examples/bundles/interface.bndl expected/tobrel >/dev/null
mkdir expected/miskan
cp examples/sounds/voices.bank expected/miskan/
(cd expected/miskan && "$linux_bin/miskan" voices.bank >/dev/null)

# The files a release's folder holds, one relative path a line.
cat >release-files <<'FILES'
README.txt
dft.exe
manual
manual/dft.html
manual/miskan.html
manual/tobrel.html
manual/velkor.html
miskan.exe
tobrel.exe
velkor.exe
FILES

# banner PROGRAM: the lines each extracting tool begins with.
banner() {
  printf -- '--------------------------------\n%s v 0.1\n' "${1^}"
  printf -- 'Unpacks the data files of another application\n--------------------------------\n'
}

# runs WHAT STDOUT COMMAND...: COMMAND must end with status 0, print STDOUT
# (its lines end in CR LF) and nothing on standard error.
runs() {
  local what=$1 expected=$2 status=0
  shift 2
  "$@" >stdout 2>stderr || status=$?
  ((status == 0)) || fail "$what: exit status $status"
  printf '%s\n' "$expected" | sed 's/$/\r/' >expected-stdout
  cmp -s expected-stdout stdout || {
    fail "$what: standard output"
    diff -u expected-stdout stdout | cat -A >&2 || true
  }
  [[ ! -s stderr ]] || fail "$what: standard error: $(cat stderr)"
}

# same_tree WHAT EXPECTED GOT: the folders hold the same files, byte for byte.
same_tree() {
  diff -r "$1" "$2" >&2 || fail "$3: the files written differ from the Linux program's"
}

# files_of FOLDER: its files and folders, one relative path a line.
files_of() {
  (cd "$1" && find . -mindepth 1 | sed 's|^\./||' | LC_ALL=C sort)
}

# new_prefix NAME ARCH: makes a fresh Wine prefix of ARCH (win64, win32) and
# uses it from here on.
new_prefix() {
  export WINEPREFIX=$work/prefix-$1 WINEARCH=$2
  wine wineboot --init 2>/dev/null
  wineserver -w
}

# registry_value KEY NAME [VIEW]: the value's data as reg query shows it,
# nothing when it is missing; VIEW (/reg:32, /reg:64) picks a registry view.
registry_value() {
  wine reg query "$1" /v "$2" ${3:+"$3"} 2>/dev/null | tr -d '\r' | sed -n "s/^    $2    REG_[A-Z_]*    //p"
}

# unpack_zip SYSTEM: unpacks the zip file of SYSTEM and checks the files in it.
unpack_zip() {
  local system=$1 name=$package-$version-$1
  local folder=$system/$name
  unzip -q "$release/$name.zip" -d "$system" || fail "$name.zip does not unpack"
  [[ $(ls "$system") == "$name" ]] || fail "$name.zip holds more than the folder $name: $(ls "$system")"
  files_of "$folder" | diff -u release-files - >&2 || fail "$name.zip: the files in $name"
  # README.txt for Notepad: every line ends in CR LF.
  [[ -s $folder/README.txt && $(grep -c $'\r$' "$folder/README.txt") == $(wc -l <"$folder/README.txt") ]] ||
    fail "$name.zip: README.txt's lines do not all end in CR LF"
  local program
  for program in velkor tobrel miskan dft; do
    grep -q "<title>${program^^}(1)</title>" "$folder/manual/$program.html" ||
      fail "$name.zip: manual/$program.html is not $program's manual page"
  done
}

# check_zip SYSTEM: unpacks the zip file of SYSTEM and runs each program from
# it on an example container.
check_zip() {
  local system=$1 name=$package-$version-$1
  local folder=$system/$name
  unpack_zip "$system"
  runs "$name velkor.exe" "$(banner velkor)"$'\nExtracting: examples\\archives\\game.arch01\nExtracting finished...' \
    wine "$folder/velkor.exe" 'examples\archives\game.arch01' "$system\\velkor"
  same_tree expected/velkor "$system/velkor" "$name velkor.exe"
  runs "$name tobrel.exe" "$(banner tobrel)"$'\nExtracting: examples\\bundles\\interface.bndl\nExtracting finished...' \
    wine "$folder/tobrel.exe" 'examples\bundles\interface.bndl' "$system\\tobrel"
  same_tree expected/tobrel "$system/tobrel" "$name tobrel.exe"
  mkdir "$system/miskan"
  cp examples/sounds/voices.bank "$system/miskan/"
  runs "$name miskan.exe" "$(banner miskan)"$'\n'"Extracting: $system\\miskan\\voices.bank"$'\nExtracting finished...' \
    wine "$folder/miskan.exe" "$system\\miskan\\voices.bank"
  same_tree expected/miskan "$system/miskan" "$name miskan.exe"
  runs "$name dft.exe" 'kind               size       packed  path
entry               290          290  ui/fonts/readme.txt
entry                21           21  ui/layout.cfg
entry                23           23  credits.txt
total               334          334  3 entries, packed to 100 %' wine "$folder/dft.exe" list 'examples\bundles\interface.bndl'
}

# unix_path PATH: the Windows PATH in the prefix in use as a Unix path.
unix_path() {
  local path
  path=$(wine winepath -u "$1" 2>/dev/null)
  echo "${path%/}"
}

# run_installer NAME: runs the installer NAME-setup.exe with /S, and waits for it.
run_installer() {
  local status=0
  wine "$release/$1-setup.exe" /S || status=$?
  wineserver -w
  ((status == 0)) || fail "$1-setup.exe /S: exit status $status"
}

# run_uninstaller NAME FOLDER: runs the uninstaller in FOLDER with /S. It copies
# itself elsewhere, starts the copy and returns: the copy is done when the
# server has no process left.
run_uninstaller() {
  local status=0
  wine "$2\\uninstall.exe" /S || status=$?
  wineserver -w
  ((status == 0)) || fail "$1: uninstall.exe /S: exit status $status"
}

# set_path PATH: makes PATH the user's PATH; an empty one removes it.
set_path() {
  if [[ -n $1 ]]; then
    wine reg add 'HKCU\Environment' /v Path /t REG_EXPAND_SZ /d "$1" /f >/dev/null 2>&1
  else
    wine reg delete 'HKCU\Environment' /v Path /f >/dev/null 2>&1 || true
  fi
}

# check_installer SYSTEM FOLDER VIEW PATH: runs the installer of SYSTEM with
# /S in the prefix in use, where the user's PATH is PATH (none when empty);
# it must install to FOLDER (a Windows path) and enter itself in the registry
# view VIEW. Then a new process finds velkor.exe through PATH, and the
# uninstaller takes everything away again.
check_installer() {
  local system=$1 folder=$2 view=$3 path=$4
  local name=$package-$version-$system
  local where
  where=$(unix_path "$folder")
  set_path "$path"

  run_installer "$name"
  { files_of "$where" 2>/dev/null || true; } | diff -u <(echo uninstall.exe | LC_ALL=C sort -m release-files -) - >&2 ||
    fail "$name-setup.exe: the files in $folder"
  local want=$folder
  [[ -z $path ]] || want="$path;$folder"
  [[ $path != *';' ]] || want="$path$folder;"
  [[ $(registry_value 'HKCU\Environment' Path) == "$want" ]] ||
    fail "$name-setup.exe: the user's PATH is '$(registry_value 'HKCU\Environment' Path)', not '$want'"
  local value data
  while read -r value data; do
    [[ $(registry_value "$uninstall_key" "$value" "$view") == "$data" ]] ||
      fail "$name-setup.exe: $value is '$(registry_value "$uninstall_key" "$value" "$view")', not '$data'"
  done <<ENTRY
DisplayName Data file tools $version (${system#win}-bit)
DisplayVersion $version
Publisher Data file tools
InstallLocation $folder
UninstallString "$folder\\uninstall.exe"
QuietUninstallString "$folder\\uninstall.exe" /S
ENTRY

  # A new process takes its PATH from the registry, as one that Explorer
  # starts would; velkor.exe is nowhere else it looks.
  runs "$name: velkor.exe through PATH" "$(banner velkor)"$'\nExtracting: examples\\archives\\game.arch01\nExtracting finished...' \
    wine cmd /c velkor.exe 'examples\archives\game.arch01' "$system-installed\\velkor"
  same_tree expected/velkor "$system-installed/velkor" "$name: velkor.exe through PATH"

  run_uninstaller "$name" "$folder"
  [[ ! -e $where ]] || fail "$name: uninstall.exe left $folder: $(files_of "$where" | tr '\n' ' ')"
  [[ $(registry_value 'HKCU\Environment' Path) == "$path" ]] ||
    fail "$name: uninstall.exe left the user's PATH '$(registry_value 'HKCU\Environment' Path)', not '$path'"
  wine reg query "$uninstall_key" "$view" >/dev/null 2>&1 && fail "$name: uninstall.exe left its entry in the list of installed programs"
  rm -rf "$system-installed"
}

# check_long_path SYSTEM FOLDER: a user's PATH longer than an installer's
# strings stays as it is, while the files come and go as always.
check_long_path() {
  local name=$package-$version-$1 folder=$2 path where
  path="C:\\$(printf 'long%.0s' {1..300})"
  where=$(unix_path "$folder")
  set_path "$path"
  run_installer "$name"
  [[ -f $where/velkor.exe ]] || fail "$name-setup.exe: no velkor.exe in $folder with a long PATH"
  [[ $(registry_value 'HKCU\Environment' Path) == "$path" ]] || fail "$name-setup.exe changed a PATH too long for it"
  run_uninstaller "$name" "$folder"
  [[ ! -e $where ]] || fail "$name: uninstall.exe left $folder with a long PATH"
  [[ $(registry_value 'HKCU\Environment' Path) == "$path" ]] || fail "$name: uninstall.exe changed a PATH too long for it"
}

x86_32=0
x86_32_skipped=$(bash "$x86_32_probe") || x86_32=$?
((x86_32 <= 1)) || exit 1

new_prefix 64 win64
check_zip win64
check_installer win64 'C:\Program Files\data-file-tools' /reg:64 'C:\tools;%USERPROFILE%\bin'
if ((x86_32 == 0)); then
  check_installer win32 'C:\Program Files (x86)\data-file-tools' /reg:32 ''
  new_prefix 32 win32
  check_zip win32
  check_installer win32 'C:\Program Files\data-file-tools' /reg:32 'C:\tools;'
  check_long_path win32 'C:\Program Files\data-file-tools'
else
  echo "The 32-bit half of the check is skipped: $x86_32_skipped."
  unpack_zip win32
  [[ -f $release/$package-$version-win32-setup.exe ]] || fail "no $package-$version-win32-setup.exe in $release"
fi

if ((failures)); then
  echo "failed checks of the Windows release: $failures" >&2
  exit 1
fi
if ((x86_32 == 0)); then
  echo "The Windows release $version works under Wine: zip files and installers, 64-bit and 32-bit."
else
  echo "The Windows release $version works under Wine, 64-bit: zip file and installer; the 32-bit half skipped: $x86_32_skipped."
fi
