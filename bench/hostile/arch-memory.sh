#!/usr/bin/env bash
# Peak memory of velkor on hostile archives: chunks that declare sizes their
# data cannot yield, and a decompression bomb (1 MiB that inflates to 1 GiB
# while declaring 10 bytes). Prints, per archive, velkor's exit code, the
# bytes it wrote and its peak resident set, then its exit code once more with
# the address space limited to 200 MiB. Asserts nothing.
#
#   bash bench/hostile/arch-memory.sh
#
# velkor is built in release mode in HOSTILE_BUILD (default
# build-hostile-bench); the archives and the output live there too.
set -euo pipefail
cd "$(dirname "$0")/../.."
export LC_ALL=C

build=${HOSTILE_BUILD:-build-hostile-bench}
data=$build/hostile-data

bash scripts/install-deps.sh
dpkg-query -W -f='${Status}' time 2>/dev/null | grep -q 'install ok installed' ||
  { apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends time; }
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc)" --target velkor >/dev/null

mkdir -p "$data"
c++ -O2 -std=c++20 -I tests bench/hostile/MakeHostileArchives.cpp tests/writers/ArchWriter.cpp -lz \
  -o "$build/make-hostile-archives"
"$build/make-hostile-archives" "$data"

printf '%-22s %10s %6s %14s %14s %12s\n' archive bytes exit written peak_rss_kib exit_200mib
for archive in "$data"/*.arch01; do
  out=$data/out
  rm -rf "$out"
  status=0
  /usr/bin/time -o "$data/peak" -f '%M' "$build/bin/velkor" "$archive" "$out" >/dev/null 2>&1 || status=$?
  written=$(find "$out" -type f -printf '%s\n' 2>/dev/null | awk '{ sum += $1 } END { print sum + 0 }')
  rm -rf "$out"
  limited=0
  (ulimit -v 204800 && exec "$build/bin/velkor" "$archive" "$out") >/dev/null 2>&1 || limited=$?
  printf '%-22s %10s %6s %14s %14s %12s\n' "$(basename "$archive")" "$(stat -c %s "$archive")" "$status" "$written" \
    "$(tail -n 1 "$data/peak")" "$limited"
  rm -rf "$out"
done
