#!/usr/bin/env bash
# The tools against common peers doing the same job on the same bytes.
#
#   bash bench/run.sh [ROUNDS [WORKLOAD ...]]
#   BENCH_SINCE=COMMIT bash bench/run.sh [ROUNDS] dft-list-since dft-test-since dft-extract-since
#
# ROUNDS (default 7, at least 5) paired rounds follow one warm-up round; the
# rounds run the tool first and its peer first in turn, since the side that
# runs first in a round may be slower whatever it runs. Before every run a scratch file as large
# as the run's output is written and deleted and the run's input is read once
# (the page cache is warm); the output goes to a fresh folder on the same file
# system, removed after the run. Prints, per workload,
# the median wall time of each side, the median of the per-round ratios
# tool/peer, the median processor time (user and system) of each side, and
# the peak memory of each side (largest resident set).
#
# The tools and the data generator are built in release mode in the folder
# BENCH_BUILD (default build-bench); the data (about 10 GiB, made once, kept
# out of git) lives in BENCH_BUILD/bench-data. The -since workloads run dft
# against dft as it was at BENCH_SINCE, built from that commit's files in
# BENCH_BUILD/since-COMMIT: a change that costs dft time shows as a ratio
# above 1; they are not among the default workloads. The arch-real workloads are
# made of this machine's own files below /usr: their bytes are the same on
# every run of one machine, not across machines. This script asserts nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C

rounds=${1:-7}
shift || true
# arch-real-SIZE: velkor against unzip; arch-real-SIZE-1core: both on one
# core; arch-real-SIZE-scaling: velkor on every core against velkor on one.
# SIZE is the chunk size of the mixed files, or large- or small- and the
# chunk size of the archive of large or of small files.
real_sizes=(64k 256k 1m large-128k small-512k)
all_workloads=(bundle-large bundle-small bundle-deep arch)
for suffix in "" -1core -scaling; do
  for size in "${real_sizes[@]}"; do all_workloads+=("arch-real-$size$suffix"); done
done
all_workloads+=(arch-stored sound bundle-batch bundle-batch-delete dft-extract)
# dft pack of a tree against the peer that packs the same tree: zip of the
# arch-real files, tar of the bundle-small tree and of the sound workload's
# WAV files.
all_workloads+=(pack-arch-real pack-bundle-small pack-sound)
# dft pack --like of the arch-real tree with one file changed, like the
# archive dft pack made of that tree; and with --keep-missing of a tree of
# that file alone: against cp of the archive.
all_workloads+=(like-arch-real like-arch-real-keep-missing)
# The Python module reading every entry of the arch-real archive, whole and
# in reads of 1 MiB, against a C++ program making the same reads through
# the library; and reading two archives on two Python threads against one
# thread reading both; and the same two readings on two threads of the C++
# program against one, the most two threads can gain when one reading
# already inflates on the second core.
all_workloads+=(python-read python-read-pieces python-threads library-threads)
workloads=("${@:-${all_workloads[@]}}")
((rounds >= 5)) || { echo "at least 5 rounds" >&2; exit 2; }

# Public tools only, from Debian's packages: GNU time for the peak memory,
# the peers, and taskset to hold a run to one core; tar and cp are always
# there.
install_tools() {
  local missing=()
  [[ -x /usr/bin/time ]] || missing+=(time)
  command -v zip >/dev/null || missing+=(zip)
  command -v unzip >/dev/null || missing+=(unzip)
  command -v taskset >/dev/null || missing+=(util-linux)
  ((${#missing[@]})) || return 0
  DEBIAN_FRONTEND=noninteractive apt-get update -q
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

build=${BENCH_BUILD:-build-bench}
bin=$build/bin
data=$build/bench-data
work=$build/bench-work

build_tools() {
  bash scripts/install-deps.sh
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" -j "$(nproc)" --target tobrel velkor miskan dft make-bench-data read-entries python_dft >/dev/null
}

# dft as it was at BENCH_SINCE, built once; sets since_bin.
build_since() {
  [[ -n ${BENCH_SINCE:-} ]] || { echo "the -since workloads need BENCH_SINCE=COMMIT" >&2; exit 2; }
  local commit
  commit=$(git rev-parse --short "$BENCH_SINCE^{commit}")
  local folder=$build/since-$commit
  since_bin=$folder/build/bin
  [[ -x $since_bin/dft ]] && return
  rm -rf "$folder"
  mkdir -p "$folder/source"
  git archive "$commit" | tar -x -C "$folder/source"
  cmake -S "$folder/source" -B "$folder/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$folder/build" -j "$(nproc)" --target dft >/dev/null
}

# The workload whose data a workload runs on: its own, for a -delete
# workload the one it repeats with -d, for arch-real-* the archives of the
# mixed files in all three chunk sizes, or of the large or the small files,
# for dft-extract the large bundle.
data_of() {
  case $1 in
  arch-real-large-*) echo arch-real-large ;;
  arch-real-small-*) echo arch-real-small ;;
  arch-real-* | python-* | library-threads) echo arch-real ;;
  dft-extract | dft-extract-since) echo bundle-large ;;
  dft-list-since) echo bundle-small ;;
  dft-test-since) echo arch-real-large ;;
  pack-*) echo "${1#pack-}" ;;
  like-*) echo arch-real ;;
  *) echo "${1%-delete}" ;;
  esac
}

# Makes a workload's containers and its peer's, once.
prepare() {
  local workload=$1 folder=$data/$1
  [[ -e $folder/.ready ]] && return
  "$bin/make-bench-data" "$data" "$workload"
  case $workload in
  bundle-large | bundle-small | bundle-deep)
    tar -cf "$folder/in.tar" -C "$folder/tree" .
    rm -rf "$folder/tree"
    ;;
  bundle-batch)
    local tree
    for tree in "$folder"/trees/*/*/; do
      tree=${tree%/}
      tar -cf "$tree.tar" -C "$tree" .
      rm -rf "$tree"
    done
    ;;
  arch)
    (cd "$folder/tree" && zip -q -r -X ../in.zip .)
    rm -rf "$folder/tree"
    ;;
  arch-stored)
    # Stored in the zip too: neither side inflates anything.
    (cd "$folder/tree" && zip -0 -q -r -X ../in.zip .)
    rm -rf "$folder/tree"
    ;;
  arch-real | arch-real-large | arch-real-small)
    du -sm "$folder/tree" | cut -f1 >"$folder/output-mib"
    (cd "$folder/tree" && zip -6 -q -r -X ../in.zip .)
    rm -rf "$folder/tree"
    ;;
  sound)
    # The peer copies the files the tool writes.
    mkdir -p "$folder/wav"
    ln "$folder/bank.snd" "$folder/wav/bank.snd"
    "$bin/miskan" "$folder/wav/bank.snd" >/dev/null
    rm "$folder/wav/bank.snd"
    ;;
  esac
  touch "$folder/.ready"
}

# The folder a pack workload packs: the workload's own tree, taken out of
# its peer's container once and kept.
source_tree() {
  local folder=$data/$1
  case $1 in
  sound) echo "$folder/wav" && return ;;
  arch-real) [[ -d $folder/tree ]] || unzip -q "$folder/in.zip" -d "$folder/tree" ;;
  *) [[ -d $folder/tree ]] || { mkdir -p "$folder/tree" && tar -xf "$folder/in.tar" -C "$folder/tree"; } ;;
  esac
  echo "$folder/tree"
}

# The size in MiB that one run of the workload writes.
output_mib() {
  case $1 in
  sound) du -sm "$data/sound/wav" | cut -f1 ;;
  bundle-batch) du -sm "$data/bundle-batch/src" | cut -f1 ;;
  arch) du -sm "$data/arch/in.zip" | awk '{ print 3 * $1 }' ;;
  arch-real | arch-real-large | arch-real-small) cat "$data/$1/output-mib" ;;
  arch-stored) du -sm "$data/arch-stored/in.arch01" | cut -f1 ;;
  *) du -sm "$data/$1/in.tar" | cut -f1 ;;
  esac
}

# The template and the trees of the like- workloads, made once: the archive
# dft pack makes of the arch-real tree, that tree with its first file
# changed (hard links to the others), and a tree of the changed file alone.
like_inputs() {
  local folder=$data/arch-real/like tree
  tree=$(source_tree arch-real)
  like_folder=$folder
  [[ -e $folder/.ready ]] && return
  rm -rf "$folder" && mkdir -p "$folder/mod"
  "$bin/dft" pack --format arch01 --chunk-size 65536 --level 6 "$tree" "$folder/template.arch01"
  cp -al "$tree" "$folder/tree"
  local first
  first=$(cd "$tree" && find . -type f | LC_ALL=C sort | sed -n 1p)
  rm "$folder/tree/$first"
  { cat "$tree/$first" && echo "changed"; } >"$folder/tree/$first"
  mkdir -p "$folder/mod/$(dirname "$first")"
  cp "$folder/tree/$first" "$folder/mod/$first"
  touch "$folder/.ready"
}

# Sets tool and peer, the command lines of a workload's tool and of its peer,
# both writing into $out, tool_input and peer_input, the files each reads,
# and links, the folders that a run works on hard links to, below $work.
set_commands() {
  local folder
  folder=$data/$(data_of "$1")
  links=
  case $1 in
  bundle-large | bundle-small | bundle-deep)
    tool="$bin/tobrel $folder/in.bndl $out" tool_input=$folder/in.bndl
    peer="tar -xf $folder/in.tar -C $out" peer_input=$folder/in.tar
    ;;
  bundle-batch)
    tool="$bin/tobrel -batch $folder/src $out" tool_input="$folder/src/*/*.bndl"
    # One tar per bundle, each into the output folder that mirrors its own.
    peer="bash -c 'for d in $folder/trees/*/; do p=\${d%/}; p=\${p##*/}; mkdir -p $out/\$p; for t in \$d*.tar; do tar -xf \$t -C $out/\$p; done; done'"
    peer_input="$folder/trees/*/*.tar"
    ;;
  bundle-batch-delete)
    # Each container is deleted once it is extracted, so both sides work on
    # hard links to them. The tool's -d makes what it extracted durable
    # before it deletes a bundle; the peer makes the same promise with a sync
    # of the output's file system (sync -f) before it removes each tar.
    links="$folder/src $folder/trees"
    tool="$bin/tobrel -batch $work/src $out -d" tool_input="$folder/src/*/*.bndl"
    peer="bash -c 'for d in $work/trees/*/; do p=\${d%/}; p=\${p##*/}; mkdir -p $out/\$p; for t in \$d*.tar; do tar -xf \$t -C $out/\$p; sync -f $out/\$p; rm \$t; done; done'"
    peer_input="$folder/trees/*/*.tar"
    ;;
  arch | arch-stored)
    tool="$bin/velkor $folder/in.arch01 $out" tool_input=$folder/in.arch01
    peer="unzip -q -o $folder/in.zip -d $out" peer_input=$folder/in.zip
    ;;
  arch-real-*)
    local size=${1%-1core}
    size=${size%-scaling}
    size=${size##*-}
    tool="$bin/velkor $folder/in-$size.arch01 $out" tool_input=$folder/in-$size.arch01
    peer="unzip -q -o $folder/in.zip -d $out" peer_input=$folder/in.zip
    case $1 in
    *-1core) tool="taskset -c 0 $tool" peer="taskset -c 0 $peer" ;;
    *-scaling) peer="taskset -c 0 $tool" peer_input=$tool_input ;;
    esac
    ;;
  sound)
    tool="$bin/miskan $out/bank.snd" tool_input=$folder/bank.snd
    peer="cp -r $folder/wav/. $out" peer_input="$folder/wav/*"
    ;;
  dft-extract)
    # What the progress line costs: drawn (to nowhere, which --progress
    # does not look at) against not drawn at all.
    tool="$bin/dft extract --progress -o $out $folder/in.bndl 2>/dev/null" tool_input=$folder/in.bndl
    peer="$bin/dft extract --no-progress -o $out $folder/in.bndl" peer_input=$folder/in.bndl
    ;;
  dft-list-since)
    tool="$bin/dft list $folder/in.bndl" tool_input=$folder/in.bndl
    peer="$since_bin/dft list $folder/in.bndl" peer_input=$folder/in.bndl
    ;;
  dft-test-since)
    tool="$bin/dft test $folder/in-128k.arch01" tool_input=$folder/in-128k.arch01
    peer="$since_bin/dft test $folder/in-128k.arch01" peer_input=$folder/in-128k.arch01
    ;;
  dft-extract-since)
    tool="$bin/dft extract --no-progress -o $out $folder/in.bndl" tool_input=$folder/in.bndl
    peer="$since_bin/dft extract --no-progress -o $out $folder/in.bndl" peer_input=$folder/in.bndl
    ;;
  pack-arch-real)
    tree=$(source_tree arch-real)
    tool="$bin/dft pack --format arch01 --chunk-size 65536 --level 6 $tree $out/out.arch01" tool_input="-r $tree"
    # zip takes the tree's paths from inside it, and the output by its full path.
    peer="bash -c 'cd $tree && zip -q -r -6 -X $(realpath -m "$out")/out.zip .'" peer_input="-r $tree"
    ;;
  pack-bundle-small)
    tree=$(source_tree bundle-small)
    tool="$bin/dft pack --format bndl $tree $out/out.bndl" tool_input="-r $tree"
    peer="tar -cf $out/out.tar -C $tree ." peer_input="-r $tree"
    ;;
  like-arch-real | like-arch-real-keep-missing)
    like_inputs
    if [[ $1 == *-keep-missing ]]; then
      tool="$bin/dft pack --like $like_folder/template.arch01 --keep-missing $like_folder/mod $out/out.arch01"
      tool_input="-r $like_folder/mod"
    else
      tool="$bin/dft pack --like $like_folder/template.arch01 $like_folder/tree $out/out.arch01" tool_input="-r $like_folder/tree"
    fi
    tool_input+=" $like_folder/template.arch01"
    peer="cp $like_folder/template.arch01 $out/out.arch01" peer_input=$like_folder/template.arch01
    ;;
  python-read | python-read-pieces)
    local pieces= python_reads
    [[ $1 == *-pieces ]] && pieces=--pieces
    python_reads="env PYTHONPATH=$(realpath "$build")/python /usr/bin/python3 $(pwd)/bench/reading/read_entries.py"
    tool="$python_reads $pieces $folder/in-64k.arch01"
    peer="$bin/read-entries $pieces $folder/in-64k.arch01"
    tool_input=$folder/in-64k.arch01 peer_input=$folder/in-64k.arch01
    ;;
  python-threads)
    local both="$folder/in-64k.arch01 $folder/in-256k.arch01" python_reads
    python_reads="env PYTHONPATH=$(realpath "$build")/python /usr/bin/python3 $(pwd)/bench/reading/read_entries.py"
    tool="$python_reads --threads $both"
    peer="$python_reads $both"
    tool_input=$both peer_input=$both
    ;;
  library-threads)
    local both="$folder/in-64k.arch01 $folder/in-256k.arch01"
    tool="$bin/read-entries --threads $both"
    peer="$bin/read-entries $both"
    tool_input=$both peer_input=$both
    ;;
  pack-sound)
    tree=$(source_tree sound)
    tool="$bin/dft pack --format bank $tree $out/out.snd" tool_input="-r $tree"
    peer="tar -cf $out/out.tar -C $tree ." peer_input="-r $tree"
    ;;
  esac
}

out=$work/out

# Runs one side once: scratch file, fresh output folder, its input read once
# so that it is in the page cache (this machine pages out what has not been
# used for a minute), then the timed command. Sets seconds, cpu_seconds
# (user and system) and peak_kib.
run_once() {
  local workload=$1 command=$2 input=$3 mib=$4
  rm -rf "$work"
  mkdir -p "$out"
  # shellcheck disable=SC2086 # links is a list
  [[ -z $links ]] || cp -al $links "$work"
  dd if=/dev/zero of="$work/scratch" bs=1M count="$mib" status=none
  rm "$work/scratch"
  # shellcheck disable=SC2086 # input is a pattern, or -r, a folder and files
  if [[ $input == "-r "* ]]; then
    # A folder, then maybe files.
    local folder files
    read -r folder files <<<"${input#-r }"
    find "$folder" -type f -exec cat {} + >/dev/null
    [[ -z $files ]] || cat $files >/dev/null
  else
    cat $input >/dev/null
  fi
  # miskan writes beside the bank: a link to it goes into the fresh folder.
  if [[ $workload == sound && $command == "$tool" ]]; then ln "$data/sound/bank.snd" "$out/bank.snd"; fi
  local start=$EPOCHREALTIME
  if ! eval "/usr/bin/time -f '%M %U %S' -o $work/peak $command" >/dev/null 2>"$work/stderr"; then
    echo "failed: $command" >&2
    cat "$work/stderr" >&2
    exit 1
  fi
  local end=$EPOCHREALTIME
  seconds=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", b - a }')
  read -r peak_kib user_seconds system_seconds < <(tail -n 1 "$work/peak")
  cpu_seconds=$(awk -v a="$user_seconds" -v b="$system_seconds" 'BEGIN { printf "%.2f", a + b }')
  rm -rf "$work"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
largest() { sort -g | tail -n 1; }

declare -A goal=([bundle-large]=0.5 [bundle-small]=0.8 [bundle-deep]=0.8 [arch]=0.27 [arch-stored]=0.5 [sound]=1.1
  [bundle-batch]=0.15 [bundle-batch-delete]=0.35 [dft-extract]=1.02)
declare -A peer_name=([bundle-large]="tar -xf" [bundle-small]="tar -xf" [bundle-deep]="tar -xf" [arch]="unzip -q -o"
  [arch-stored]="unzip -q -o" [sound]="cp -r" [bundle-batch]="tar -xf loop" [bundle-batch-delete]="tar -xf, sync -f, rm loop"
  [dft-extract]="dft extract --no-progress")
declare -A tool_name=([bundle-large]="tobrel" [bundle-small]="tobrel" [bundle-deep]="tobrel" [arch]="velkor" [arch-stored]="velkor"
  [sound]="miskan" [bundle-batch]="tobrel -batch" [bundle-batch-delete]="tobrel -batch -d" [dft-extract]="dft extract --progress")
# On one core and on every core; "at least 1.7x faster on every core than on
# one" is a ratio of at most 1 / 1.7, 1.5x for the large files; the small
# files, which leave the other threads little to take over, only never slower.
for size in "${real_sizes[@]}"; do
  goal[arch-real-$size]=0.22 goal[arch-real-$size-1core]=0.35 goal[arch-real-$size-scaling]=0.588
  tool_name[arch-real-$size]=velkor tool_name[arch-real-$size-1core]="taskset -c 0 velkor"
  tool_name[arch-real-$size-scaling]=velkor
  peer_name[arch-real-$size]="unzip -q -o" peer_name[arch-real-$size-1core]="taskset -c 0 unzip -q -o"
  peer_name[arch-real-$size-scaling]="taskset -c 0 velkor"
done
goal[arch-real-large-128k-scaling]=0.667 goal[arch-real-small-512k-scaling]=1.0
goal[pack-arch-real]=0.25 tool_name[pack-arch-real]="dft pack --format arch01" peer_name[pack-arch-real]="zip -q -r -6"
goal[pack-bundle-small]=1.0 tool_name[pack-bundle-small]="dft pack --format bndl" peer_name[pack-bundle-small]="tar -cf"
goal[pack-sound]=1.0 tool_name[pack-sound]="dft pack --format bank" peer_name[pack-sound]="tar -cf"
goal[like-arch-real]=1.5 tool_name[like-arch-real]="dft pack --like" peer_name[like-arch-real]="cp"
goal[like-arch-real-keep-missing]=1.5 tool_name[like-arch-real-keep-missing]="dft pack --like --keep-missing"
peer_name[like-arch-real-keep-missing]="cp"
goal[python-read]=1.15 tool_name[python-read]="Python: read()" peer_name[python-read]="C++: Container::Read"
goal[python-read-pieces]=1.15 tool_name[python-read-pieces]="Python: open(), 1 MiB reads"
peer_name[python-read-pieces]="C++: EntryReader, 1 MiB reads"
goal[python-threads]=0.6 tool_name[python-threads]="Python: two archives on two threads"
peer_name[python-threads]="Python: both on one thread"
goal[library-threads]=- tool_name[library-threads]="C++: two archives on two threads"
peer_name[library-threads]="C++: both on one thread"
for command in list test extract; do
  goal[dft-$command-since]=1.0 tool_name[dft-$command-since]="dft $command"
  peer_name[dft-$command-since]="dft $command as it was"
done

install_tools >/dev/null
build_tools
[[ " ${workloads[*]}" != *-since* ]] || build_since
mkdir -p "$data"

echo "$(date -u +%F), $(nproc) cores, $(uname -r), $rounds rounds after a warm-up"
echo
echo "| workload | tool | peer | tool s | peer s | ratio | goal | tool cpu s | peer cpu s | tool peak MiB | peer peak MiB |"
echo "|---|---|---|---:|---:|---:|---:|---:|---:|---:|---:|"
sizes=()
for workload in "${workloads[@]}"; do
  prepare "$(data_of "$workload")" >/dev/null
  mib=$(output_mib "$(data_of "$workload")")
  set_commands "$workload"
  tool_times=() peer_times=() ratios=() tool_cpus=() peer_cpus=() tool_peaks=() peer_peaks=()
  for ((round = 0; round <= rounds; round++)); do
    # Odd rounds run the peer first. Each side sets its own SIDE_seconds,
    # SIDE_cpu and SIDE_peak.
    sides=(tool peer)
    ((round % 2 == 0)) || sides=(peer tool)
    for side in "${sides[@]}"; do
      if [[ $side == tool ]]; then
        run_once "$workload" "$tool" "$tool_input" "$mib"
      else
        run_once "$workload" "$peer" "$peer_input" "$mib"
      fi
      printf -v "${side}_seconds" %s "$seconds"
      printf -v "${side}_cpu" %s "$cpu_seconds"
      printf -v "${side}_peak" %s "$peak_kib"
    done
    ((round == 0)) && continue # the warm-up
    tool_times+=("$tool_seconds") peer_times+=("$peer_seconds")
    ratios+=("$(awk -v a="$tool_seconds" -v b="$peer_seconds" 'BEGIN { printf "%.4f", a / b }')")
    tool_cpus+=("$tool_cpu") peer_cpus+=("$peer_cpu")
    tool_peaks+=("$tool_peak") peer_peaks+=("$peer_peak")
  done
  printf '| %s | %s | %s | %.3f | %.3f | %.3f | %s | %.2f | %.2f | %.1f | %.1f |\n' "$workload" "${tool_name[$workload]}" \
    "${peer_name[$workload]}" "$(printf '%s\n' "${tool_times[@]}" | median)" "$(printf '%s\n' "${peer_times[@]}" | median)" \
    "$(printf '%s\n' "${ratios[@]}" | median)" "${goal[$workload]}" \
    "$(printf '%s\n' "${tool_cpus[@]}" | median)" "$(printf '%s\n' "${peer_cpus[@]}" | median)" \
    "$(printf '%s\n' "${tool_peaks[@]}" | largest | awk '{ print $1 / 1024 }')" \
    "$(printf '%s\n' "${peer_peaks[@]}" | largest | awk '{ print $1 / 1024 }')"
  if [[ $workload == pack-arch-real ]]; then
    # The goal on the output's size too: the archive against the zip.
    rm -rf "$work" && mkdir -p "$out"
    eval "$tool" && eval "$peer"
    archive_bytes=$(stat -c %s "$out/out.arch01") zip_bytes=$(stat -c %s "$out/out.zip")
    sizes+=("pack-arch-real output: $archive_bytes bytes against the zip's $zip_bytes, $(awk -v a="$archive_bytes" -v b="$zip_bytes" 'BEGIN { printf "%.3f", a / b }') (goal 1.02)")
    rm -rf "$work"
  fi
done
for line in "${sizes[@]}"; do echo && echo "$line"; done
