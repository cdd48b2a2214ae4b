#!/usr/bin/env bash
# How fast dft serve answers on large containers, each figure the median of
# RUNS fresh servers, timed with curl: the list of containers (which opens
# them and walks the 100,000 entries of the bundle-deep workload) and that
# bundle's listing, the JSON the page draws its tree from; and the first page
# of a 1 GiB entry (hex and raw range, stored and chunked), which must cost
# one piece of it, not the gigabyte; and, where Chromium and Selenium are
# installed, how long the page takes to show that bundle's tree.
# Usage: bench/serve/serve-times.sh [RUNS], after a build in build/ (the
# bundle-deep workload is taken from build-bench/bench-data when it is there,
# else made in build-bench/serve-data).
set -euo pipefail
cd "$(dirname "$0")/../.."

runs=${1:-5}
bin=build/bin
python=/usr/bin/python3 # Debian's, where python3-selenium lands
data=build-bench/serve-data
deep=build-bench/bench-data/bundle-deep/in.bndl
mkdir -p "$data"
if [[ ! -f $deep ]]; then
  deep=$data/bundle-deep/in.bndl
  [[ -f $deep ]] || "$bin/make-bench-data" "$data" bundle-deep >/dev/null
fi
[[ -f $data/big.arch01 ]] || "$python" bench/serve/big_entries.py "$data"

requests=("/api/containers" "/api/entries?c=0" "/api/hex?c=1&e=0" "/api/hex?c=2&e=0")
declare -A times
for ((run = 0; run < runs; run++)); do
  exec {out}< <(exec "$bin/dft" serve --port 0 "$deep" "$data/big.bndl" "$data/big.arch01")
  server=$!
  read -r line <&"$out"
  url=$(sed -E 's/.* at (http:[^ ]+) .*/\1/' <<<"$line")
  for request in "${requests[@]}"; do
    times[$request]+="$(curl -s -o /dev/null -w '%{time_total}' "$url${request#/}") "
  done
  times[range]+="$(curl -s -o /dev/null -H 'Range: bytes=0-65535' -w '%{time_total}' "${url}api/raw?c=1&e=0") "
  kill "$server"
  wait "$server" 2>/dev/null || true
  exec {out}<&-
done

median() { tr ' ' '\n' <<<"$1" | sed '/^$/d' | sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
# The page in a browser, where Chromium and Selenium are installed.
tree=
if command -v chromium >/dev/null && command -v chromedriver >/dev/null && "$python" -c 'import selenium' 2>/dev/null; then
  exec {out}< <(exec "$bin/dft" serve --port 0 "$deep")
  server=$!
  read -r line <&"$out"
  tree=$("$python" bench/serve/tree_in_browser.py "$(sed -E 's/.* at (http:[^ ]+) .*/\1/' <<<"$line")" "$runs")
  kill "$server"
  wait "$server" 2>/dev/null || true
  exec {out}<&-
fi

echo "dft serve, median of $runs runs (seconds):"
printf '  %-48s %s\n' "containers (opens, walks 100,000 entries)" "$(median "${times[/api/containers]}")"
printf '  %-48s %s\n' "listing of 100,000 entries" "$(median "${times[/api/entries?c=0]}")"
printf '  %-48s %s\n' "first hex page of a 1 GiB stored entry" "$(median "${times[/api/hex?c=1&e=0]}")"
printf '  %-48s %s\n' "first hex page of a 1 GiB chunked entry" "$(median "${times[/api/hex?c=2&e=0]}")"
printf '  %-48s %s\n' "first 64 KiB of a 1 GiB stored entry (Range)" "$(median "${times[range]}")"
printf '  %-48s %s\n' "the page's tree of 100,000 entries, in Chromium" "${tree:-not measured: no chromium, chromedriver or selenium}"
