#!/usr/bin/env bash
# What recovery data cost, in one run, page cache warm: for parts of 100 MiB (a tenth of a file
# smaller than 1000 MiB) and of 1,447,034 bytes, and for N = 1, 2 and 5 recovery blocks,
#   zelvo-cli split               a split without recovery data
#   zelvo-cli split --recovery N  the same split with recovery data for any N parts
#   par2 create -s B -c N         par2 alone over the same set, with the same block size B (part 0's
#                                 length rounded up to a multiple of 4) and block count
# The recovery data's own cost is the difference of the two splits; the report sets it beside
# par2's time, and the whole split with recovery beside the split without.
# Each round runs every command once, alternating; each command removes only its own previous
# output right before it runs. The report gives median times and each command's peak memory.
#
# Usage: bench/recovery.sh [path/to/zelvo-cli]
#   ZELVO_BENCH_MIB     size of the random source file in MiB (default 1024)
#   ZELVO_BENCH_ROUNDS  rounds (default 3)
#   ZELVO_BENCH_DIR     folder to work in (default: a new temporary folder, removed at the end)
set -euo pipefail

cli=${1:-${ZELVO_CLI:-build/release/zelvo-cli}}
mib=${ZELVO_BENCH_MIB:-1024}
rounds=${ZELVO_BENCH_ROUNDS:-3}

[ -x "$cli" ] || { echo "zelvo-cli not found at $cli (build it or pass its path)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is needed (Debian package: time)" >&2; exit 2; }
command -v par2 >/dev/null || { echo "par2 is needed (Debian package: par2)" >&2; exit 2; }
cli=$(realpath "$cli")

parent=${ZELVO_BENCH_DIR:-${TMPDIR:-/tmp}}
mkdir -p "$parent"
work=$(mktemp -d "$parent/zelvo-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
results=$work/results
: >"$results"

source "$(dirname "$0")/timing.sh"

# round NAME PART_SIZE: every command once for one part size.
round() {
  local name=$1 part_size=$2 s=$work/source.bin n
  timed "$name-split" "$work/plain/" "$cli" split "$s" -s "$part_size" -d "$work/plain" -q
  local parts=("$work"/plain/source.bin.[0-9]*)
  local block=$((($(stat -c %s "$work/plain/source.bin.0") + 3) / 4 * 4))
  for n in 1 2 5; do
    timed "$name-split-recovery-$n" "$work/recovered/" "$cli" split "$s" -s "$part_size" -d "$work/recovered" \
      --recovery "$n" -q
    timed "$name-par2-create-$n" "$work/par2/" par2 create -q -q -s"$block" -c"$n" -B "$work/plain" \
      -a "$work/par2/source.bin.par2" -- "${parts[@]}"
  done
}

report() {
  local name=$1 part_size=$2 n split
  split=$(median "$name-split")
  echo
  echo "== parts of $part_size bytes"
  printf '%-30s %10s %12s\n' command "median ms" "peak memory"
  printf '%-30s %10s %8s KiB\n' "zelvo-cli split" "$split" "$(peak "$name-split")"
  for n in 1 2 5; do
    printf '%-30s %10s %8s KiB\n' "zelvo-cli split --recovery $n" "$(median "$name-split-recovery-$n")" \
      "$(peak "$name-split-recovery-$n")"
    printf '%-30s %10s %8s KiB\n' "par2 create -c$n" "$(median "$name-par2-create-$n")" "$(peak "$name-par2-create-$n")"
  done
  echo
  printf '%-4s %18s %14s %12s %16s\n' N "recovery (ms)" "par2 (ms)" "÷ par2" "split ÷ no rec."
  for n in 1 2 5; do
    local with own
    with=$(median "$name-split-recovery-$n")
    own=$(awk -v a="$with" -v b="$split" 'BEGIN {print a - b}')
    printf '%-4s %18s %14s %12s %16s\n' "$n" "$own" "$(median "$name-par2-create-$n")" \
      "$(ratio "$own" "$(median "$name-par2-create-$n")")" "$(ratio "$with" "$split")"
  done
}

echo "== making a ${mib} MiB random file in $work ..."
head -c "$((mib * 1024 * 1024))" /dev/urandom >"$work/source.bin"
cat "$work/source.bin" >/dev/null
echo "Machine: $(nproc) cores, $(awk -F': ' '/model name/ {print $2; exit}' /proc/cpuinfo)," \
  "$(df -T "$work" | awk 'NR == 2 {print $2}'), kernel $(uname -r), $(par2 -V | head -1)," \
  "load $(cut -d' ' -f1-3 /proc/loadavg)"
# 100 MiB parts; a tenth of a smaller file, in whole MiB.
large=$(((mib >= 1000 ? 100 : (mib >= 10 ? mib / 10 : 1)) * 1024 * 1024))
for ((r = 1; r <= rounds; r++)); do
  echo "round $r/$rounds"
  round large "$large"
  round small 1447034
done
report large "$large"
report small 1447034
