#!/usr/bin/env bash
# Whole-file timings of zelvo-cli against the standard tools, in one run, page cache warm:
#   split, split with CRC   vs  GNU split and cp --reflink=never of the whole file
#   join, join with check   vs  cat of GNU split's parts and cp --reflink=never
#   verify                  vs  cp --reflink=never
# and two floors of any checksum pass: reading the source with its pages in the page cache, and,
# where the file system shares blocks, reading a freshly shared copy of it (its pages not yet in
# the page cache), as the join's check and verify must after a split that shared blocks.
# first in the working folder (ext4 here) with parts of 1,447,034 bytes, then, when it runs as
# root and mkfs.xfs is there (Debian package xfsprogs), on a loop-mounted XFS image with parts of
# 100 MiB (a tenth of a smaller file, in whole MiB), where copy_file_range shares the blocks of
# parts 1 to n; otherwise it says it skipped.
# Each round runs every command once, alternating, so machine noise hits them alike; each
# command removes only its own previous output right before it runs. The report gives median
# times, ratios and each command's peak memory (/usr/bin/time -v).
#
# Usage: bench/whole_file.sh [path/to/zelvo-cli]
#   ZELVO_BENCH_MIB     size of the random source file in MiB (default 1024)
#   ZELVO_BENCH_ROUNDS  rounds (default 5)
#   ZELVO_BENCH_DIR     folder to work in (default: a new temporary folder, removed at the end)
#   ZELVO_BENCH_XFS     0 to skip the XFS run
#   ZELVO_BENCH_BEFORE  another zelvo-cli (an earlier build) whose commands run in the same rounds,
#                       reported as before-*, to measure a change
set -euo pipefail

cli=${1:-${ZELVO_CLI:-build/bench/zelvo-cli}}
mib=${ZELVO_BENCH_MIB:-1024}
rounds=${ZELVO_BENCH_ROUNDS:-5}

[ -x "$cli" ] || { echo "zelvo-cli not found at $cli (build it or pass its path)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is needed (Debian package: time)" >&2; exit 2; }
cli=$(realpath "$cli")
before=""
if [ -n "${ZELVO_BENCH_BEFORE:-}" ]; then before=$(realpath "$ZELVO_BENCH_BEFORE"); fi

if [ -n "${ZELVO_BENCH_DIR:-}" ]; then
  mkdir -p "$ZELVO_BENCH_DIR"
  top=$(mktemp -d "$ZELVO_BENCH_DIR/zelvo-bench-XXXXXX")
else
  top=$(mktemp -d "${TMPDIR:-/tmp}/zelvo-bench-XXXXXX")
fi
mounted=""
cleanup() {
  if [ -n "$mounted" ]; then umount "$mounted" || true; fi
  rm -rf "$top"
}
trap cleanup EXIT

source "$(dirname "$0")/timing.sh"

# zelvo_commands PREFIX CLI PART_SIZE: zelvo-cli's commands of a round, with labels PREFIX*.
zelvo_commands() {
  local p=$1 z=$2 part_size=$3 s=$work/source.bin
  timed "${p}zelvo-split" "$work/plain/" "$z" split "$s" -s "$part_size" -d "$work/plain" -n source.bin
  timed "${p}zelvo-split-crc" "$work/zelvo/" "$z" split "$s" -s "$part_size" --crc -d "$work/zelvo" -n source.bin
  timed "${p}zelvo-join" "$work/joined-plain/" "$z" join "$work/plain/source.bin.0" -d "$work/joined-plain"
  timed "${p}zelvo-join-check" "$work/joined/" "$z" join "$work/zelvo/source.bin.0" --check-crc -d "$work/joined"
  timed "${p}zelvo-verify" - "$z" verify "$work/zelvo/source.bin.0"
}

# One round: every command once, in this order.
round() {
  local part_size=$1 s=$work/source.bin
  timed split "$work/gnu/" split -b "$part_size" -d -a 3 "$s" "$work/gnu/source.bin."
  timed cat "$work/cat.bin" bash -c 'cat "$@" >"$0"' "$work/cat.bin" "$work"/gnu/source.bin.*
  if [ -n "$before" ]; then zelvo_commands before- "$before" "$part_size"; fi
  zelvo_commands "" "$cli" "$part_size"
  timed cp "$work/copy.bin" cp --reflink=never "$s" "$work/copy.bin"
  # The floor of a checksum of the source: reading it, with its pages in the page cache.
  timed read-warm - dd if="$s" of=/dev/null bs=512K status=none
  if [ "$shares" = 1 ]; then
    # The floor of a checksum of shared blocks: reading a file whose blocks were just shared
    # with the source, so that none of its pages is in the page cache yet.
    rm -f "$work/shared.bin"
    cp --reflink=always "$s" "$work/shared.bin"
    timed read-shared - dd if="$work/shared.bin" of=/dev/null bs=4M status=none
  fi
}

# compare NAME FOLDER PART_SIZE: the whole comparison in FOLDER, then its report.
compare() {
  local name=$1 part_size=$3
  work=$2
  results=$work/results
  echo "== $name: making a ${mib} MiB random file in $work ..."
  head -c "$((mib * 1024 * 1024))" /dev/urandom >"$work/source.bin"
  sync
  cat "$work/source.bin" >/dev/null  # page cache warm
  shares=0
  if cp --reflink=always "$work/source.bin" "$work/shared.bin" 2>/dev/null; then shares=1; fi
  rm -f "$work/shared.bin"
  : >"$results"
  # Round 0 is a warm-up that is not counted. On a virtual machine, memory that was never
  # touched (or that the host took back soon after it was freed) is slow the first time.
  for ((r = 0; r <= rounds; r++)); do
    if [ "$r" = 0 ]; then echo "warm-up round"; else echo "round $r/$rounds"; fi
    round "$part_size"
    if [ "$r" = 0 ]; then
      for rebuilt in joined/source.bin joined-plain/source.bin cat.bin; do
        cmp -s "$work/source.bin" "$work/$rebuilt" || { echo "$rebuilt differs from the source" >&2; exit 1; }
      done
      : >"$results"
    fi
  done
  report "$name" "$part_size"
}

report() {
  local name=$1 part_size=$2 c
  c=$(median cp)
  echo
  echo "== $name"
  echo "Machine: $(nproc) cores, $(awk -F': ' '/model name/ {print $2; exit}' /proc/cpuinfo)," \
    "$(df -T "$work" | awk 'NR == 2 {print $2}') at $work, kernel $(uname -r), load $(cut -d' ' -f1-3 /proc/loadavg)"
  echo "File: ${mib} MiB random, part size $part_size, $rounds rounds after a warm-up, page cache warm"
  echo
  printf '%-24s %10s %14s %8s\n' command "median ms" "peak memory" "÷ cp"
  local labels=(split zelvo-split zelvo-split-crc cat zelvo-join zelvo-join-check zelvo-verify cp read-warm)
  [ "$shares" = 1 ] && labels+=(read-shared)
  [ -n "$before" ] && labels+=(before-zelvo-split before-zelvo-split-crc before-zelvo-join before-zelvo-join-check
    before-zelvo-verify)
  for label in "${labels[@]}"; do
    printf '%-24s %10s %10s KiB %8s\n' "$label" "$(median "$label")" "$(peak "$label")" "$(ratio "$(median "$label")" "$c")"
  done
  echo
  echo "split --crc / GNU split    $(ratio "$(median zelvo-split-crc)" "$(median split)")"
  echo "join --check-crc / cat     $(ratio "$(median zelvo-join-check)" "$(median cat)")"
  local most=0
  for label in zelvo-split zelvo-split-crc zelvo-join zelvo-join-check zelvo-verify; do
    most=$(awk -v a="$most" -v b="$(peak "$label")" 'BEGIN {print (b > a) ? b : a}')
  done
  echo "zelvo-cli peak memory      $((most / 1024)) MiB  (target <= 16 MiB)"
  echo
}

compare ext4-or-working-folder "$top" 1447034

if [ "${ZELVO_BENCH_XFS:-1}" = 0 ]; then
  echo "== XFS: skipped (ZELVO_BENCH_XFS=0)"
elif [ "$(id -u)" != 0 ] || ! command -v mkfs.xfs >/dev/null; then
  echo "== XFS: skipped (needs root and mkfs.xfs, Debian package xfsprogs)"
else
  # Room for the source and six copies of it, sparse.
  truncate -s "$((mib * 7 + 512))M" "$top/xfs.img"
  mkfs.xfs -q -f "$top/xfs.img"
  mkdir "$top/xfs"
  if mount -o loop "$top/xfs.img" "$top/xfs"; then
    mounted=$top/xfs
    mib_per_part=$((mib >= 1000 ? 100 : (mib >= 10 ? mib / 10 : 1)))
    compare xfs "$top/xfs" "$((mib_per_part * 1024 * 1024))"
  else
    echo "== XFS: skipped (this machine does not allow mounting a loop device)"
  fi
fi
