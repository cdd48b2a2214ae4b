#!/usr/bin/env bash
# Builds the fuzz targets with sanitizers and runs each for a fixed time on
# its corpus. Usage: fuzz/run.sh [SECONDS_PER_TARGET] [TARGET...]
# The targets run side by side, as many as there are processors; a finding
# makes the run end with a non-zero exit once all are done, its input in
# build-fuzz/findings/.
#
# FUZZ_PRESET=tsan-fuzz builds and runs them under ThreadSanitizer instead, in
# build-tsan-fuzz/. The chunks of archives are inflated on four threads
# unless DATA_FILE_TOOLS_THREADS says otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."

preset=${FUZZ_PRESET:-fuzz}
build=build-$preset
export DATA_FILE_TOOLS_THREADS=${DATA_FILE_TOOLS_THREADS:-4}
# The coverage counters that guide the fuzzing are written by every thread
# without a lock, on purpose; ThreadSanitizer is told to let them be.
export TSAN_OPTIONS="suppressions=$PWD/fuzz/tsan-suppressions.txt halt_on_error=1 ${TSAN_OPTIONS:-}"

seconds=${1:-30}
shift || true
targets=("$@")
if ((${#targets[@]} == 0)); then
  targets=(fuzz_extract_bundle_file fuzz_extract_sound_bank fuzz_extract_arch_file fuzz_inflate_chunk fuzz_inflate_differential
    fuzz_dft fuzz_library fuzz_pack fuzz_pack_like fuzz_serve)
fi

bash scripts/install-deps.sh fuzz
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)" --target make-fuzz-seeds "${targets[@]}" >/dev/null

corpora=$build/corpus
findings=$build/findings
mkdir -p "$corpora" "$findings"
"$build"/fuzz/make-fuzz-seeds "$corpora"

# One target a processor at a time, each for the full time: the run takes
# the time of the targets divided among the processors, not their sum.
run_target() {
  local target=$1 dictionary status
  dictionary=fuzz/dictionaries/$(sed -n "s/^$target=//p" fuzz/dictionaries/targets.txt)
  mkdir -p "$corpora/$target"
  "$build"/fuzz/"$target" "$corpora/$target" \
    -dict="$dictionary" -max_total_time="$seconds" -max_len=65536 \
    -rss_limit_mb=2048 -malloc_limit_mb=1024 -timeout=10 \
    -artifact_prefix="$findings/$target-" -print_final_stats=1 >"$build/$target.log" 2>&1 || status=$?
  echo "${status:-0}" >"$build/$target.status"
}

slots=$(nproc)
for target in "${targets[@]}"; do
  while (($(jobs -rp | wc -l) >= slots)); do wait -n || true; done
  rm -f "$build/$target.status"
  run_target "$target" &
done
wait

found=0
for target in "${targets[@]}"; do
  status=$(cat "$build/$target.status" 2>/dev/null || echo "no status")
  echo "== $target: $seconds s"
  grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "$build/$target.log" || true
  if [[ $status != 0 ]]; then
    tail -n 40 "$build/$target.log"
    echo "== $target: finding (exit $status)"
    found=1
  fi
done
exit "$found"
