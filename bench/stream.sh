#!/usr/bin/env bash
# Streams through a pipe, zelvo-cli against the standard tools, in one run, page cache warm:
#   cat SOURCE | zelvo-cli split - ...      vs  cat SOURCE | GNU split -b ... -
#                                               (and GNU split followed by `sync` of its parts,
#                                               since zelvo-cli's split of a stream flushes its
#                                               parts to disk before it reports success)
#   zelvo-cli join PART.0 -c | cat >/dev/null   vs  cat GNU's parts | cat >/dev/null
# twice: with parts of 1,447,034 bytes and of 100 MiB. Each round runs every command once,
# alternating, so machine noise hits them alike; each command removes only its own previous
# output right before it runs. The report gives median times, ratios and peak memory.
#
# Usage: bench/stream.sh [path/to/zelvo-cli]
#   ZELVO_BENCH_MIB     size of the random source in MiB (default 1024)
#   ZELVO_BENCH_ROUNDS  rounds (default 5)
#   ZELVO_BENCH_DIR     folder to work in (default: a new temporary folder, removed at the end)
set -euo pipefail

cli=${1:-${ZELVO_CLI:-build/bench/zelvo-cli}}
mib=${ZELVO_BENCH_MIB:-1024}
rounds=${ZELVO_BENCH_ROUNDS:-5}

[ -x "$cli" ] || { echo "zelvo-cli not found at $cli (build it or pass its path)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is needed (Debian package: time)" >&2; exit 2; }
cli=$(realpath "$cli")
top=$(mktemp -d "${ZELVO_BENCH_DIR:-${TMPDIR:-/tmp}}/zelvo-stream-XXXXXX")
trap 'rm -rf "$top"' EXIT
work=$top
results=$work/results

source "$(dirname "$0")/timing.sh"

round() {
  local part_size=$1 s=$work/source.bin
  timed gnu-split "$work/gnu/" bash -c 'cat "$0" | split -b "$1" -d -a 3 - "$2/source.bin."' "$s" "$part_size" "$work/gnu"
  timed gnu-split+sync "$work/gnu-sync/" bash -c \
    'cat "$0" | split -b "$1" -d -a 3 - "$2/source.bin." && sync "$2"/source.bin.*' "$s" "$part_size" "$work/gnu-sync"
  timed zelvo-split "$work/zelvo/" bash -c 'cat "$0" | "$1" split - -n source.bin -s "$2" -q -d "$3"' \
    "$s" "$cli" "$part_size" "$work/zelvo"
  timed zelvo-split-no-crc "$work/zelvo-plain/" bash -c \
    'cat "$0" | "$1" split - -n source.bin -s "$2" --no-crc -q -d "$3"' "$s" "$cli" "$part_size" "$work/zelvo-plain"
  timed cat - bash -c 'cat "$0"/source.bin.* | cat >/dev/null' "$work/gnu"
  timed zelvo-join-c - bash -c '"$0" join "$1/source.bin.0" -c | cat >/dev/null' "$cli" "$work/zelvo"
  timed zelvo-join-c-no-check - bash -c '"$0" join "$1/source.bin.0" -c --no-check-crc | cat >/dev/null' \
    "$cli" "$work/zelvo"
}

report() {
  local part_size=$1
  echo
  echo "== parts of $part_size bytes"
  echo "Machine: $(nproc) cores, $(awk -F': ' '/model name/ {print $2; exit}' /proc/cpuinfo)," \
    "$(df -T "$work" | awk 'NR == 2 {print $2}') at $work, kernel $(uname -r), load $(cut -d' ' -f1-3 /proc/loadavg)"
  echo "Stream: ${mib} MiB random through a pipe, $rounds rounds after a warm-up, page cache warm"
  echo
  printf '%-24s %10s %14s\n' command "median ms" "peak memory"
  for label in gnu-split gnu-split+sync zelvo-split zelvo-split-no-crc cat zelvo-join-c zelvo-join-c-no-check; do
    printf '%-24s %10s %10s KiB\n' "$label" "$(median "$label")" "$(peak "$label")"
  done
  echo
  echo "split - / GNU split -b          $(ratio "$(median zelvo-split)" "$(median gnu-split)")"
  echo "split - / GNU split -b + sync   $(ratio "$(median zelvo-split)" "$(median gnu-split+sync)")"
  echo "split - --no-crc / GNU split -b $(ratio "$(median zelvo-split-no-crc)" "$(median gnu-split)")"
  echo "join -c / cat                   $(ratio "$(median zelvo-join-c)" "$(median cat)")"
  echo "join -c --no-check-crc / cat    $(ratio "$(median zelvo-join-c-no-check)" "$(median cat)")"
  echo
}

echo "== making a ${mib} MiB random file in $work ..."
head -c "$((mib * 1024 * 1024))" /dev/urandom >"$work/source.bin"
sync
cat "$work/source.bin" >/dev/null
for part_size in 1447034 104857600; do
  : >"$results"
  for ((r = 0; r <= rounds; r++)); do
    if [ "$r" = 0 ]; then echo "warm-up round, parts of $part_size bytes"; else echo "round $r/$rounds"; fi
    round "$part_size"
    if [ "$r" = 0 ]; then
      "$cli" join "$work/zelvo/source.bin.0" -c | cmp - "$work/source.bin" ||
        { echo "join -c differs from the source" >&2; exit 1; }
      # The stream's set is the file's set.
      mkdir -p "$work/by-file"
      "$cli" split "$work/source.bin" -s "$part_size" -q -d "$work/by-file"
      diff -r "$work/zelvo" "$work/by-file" >/dev/null || { echo "split - differs from the file's split" >&2; exit 1; }
      rm -rf "$work/by-file"
      : >"$results"
    fi
  done
  report "$part_size"
done
