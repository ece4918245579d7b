#!/usr/bin/env bash
# Whole-file timings of zelvo-cli against the standard tools, in one run, page cache warm:
#   split with CRC   vs  GNU split -b 1447034   and cp of the whole file
#   join with check  vs  cat of GNU split's parts and cp of the whole file
# Each round runs every command once, alternating, so machine noise hits them alike; each
# command removes only its own previous output right before it runs. The report gives median
# times, ratios and each command's peak memory (/usr/bin/time -v).
#
# Usage: bench/whole_file.sh [path/to/zelvo-cli]
#   ZELVO_BENCH_MIB     size of the random source file in MiB (default 1024)
#   ZELVO_BENCH_ROUNDS  rounds (default 5)
#   ZELVO_BENCH_DIR     folder to work in (default: a new temporary folder, removed at the end)
set -euo pipefail

cli=${1:-${ZELVO_CLI:-build/bench/zelvo-cli}}
mib=${ZELVO_BENCH_MIB:-1024}
rounds=${ZELVO_BENCH_ROUNDS:-5}
part_size=1447034

[ -x "$cli" ] || { echo "zelvo-cli not found at $cli (build it or pass its path)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is needed (Debian package: time)" >&2; exit 2; }
cli=$(realpath "$cli")

if [ -n "${ZELVO_BENCH_DIR:-}" ]; then
  mkdir -p "$ZELVO_BENCH_DIR"
  work=$(mktemp -d "$ZELVO_BENCH_DIR/zelvo-bench-XXXXXX")
else
  work=$(mktemp -d "${TMPDIR:-/tmp}/zelvo-bench-XXXXXX")
fi
trap 'rm -rf "$work"' EXIT
src=$work/source.bin
results=$work/results

# timed LABEL OUTPUT COMMAND...: flushes earlier writes, removes the command's previous OUTPUT
# (a folder when it ends in "/", made anew empty) right before it runs, so every command reuses
# the pages its own last output freed, then records its wall time (ms) and peak memory (KiB).
timed() {
  local label=$1 output=$2; shift 2
  sync
  if [[ $output == */ ]]; then rm -rf "$output"; mkdir -p "$output"; else rm -f "$output"; fi
  local start end
  start=$(date +%s%N)
  if ! /usr/bin/time -v -o "$work/usage" "$@" >"$work/out" 2>"$work/err" </dev/null; then
    echo "$label failed:" >&2; cat "$work/err" "$work/usage" >&2; exit 1
  fi
  end=$(date +%s%N)
  local kib
  kib=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/usage")
  echo "$label $(((end - start) / 1000000)) $kib" >>"$results"
  printf '  %-12s %6d ms %8s KiB\n' "$label" "$(((end - start) / 1000000))" "$kib"
}

echo "Making a ${mib} MiB random file in $work ..."
head -c "$((mib * 1024 * 1024))" /dev/urandom >"$src"
cat "$src" >/dev/null  # page cache warm
: >"$results"

# Round 0 is a warm-up that is not counted. On a virtual machine, memory that was never touched
# (or that the host took back soon after it was freed) is slow the first time; see timed.
for ((round = 0; round <= rounds; round++)); do
  if [ "$round" = 0 ]; then echo "warm-up round"; else echo "round $round/$rounds"; fi
  timed split "$work/gnu/" split -b "$part_size" -d -a 3 "$src" "$work/gnu/source.bin."
  timed zelvo-split "$work/zelvo/" "$cli" split "$src" -s "$part_size" --crc -d "$work/zelvo" -n source.bin
  timed cat "$work/cat.bin" bash -c 'cat "$@" >"$0"' "$work/cat.bin" "$work"/gnu/source.bin.*
  timed zelvo-join "$work/joined/" "$cli" join "$work/zelvo/source.bin.0" --check-crc -d "$work/joined"
  timed cp "$work/copy.bin" cp "$src" "$work/copy.bin"
  if [ "$round" = 0 ]; then
    cmp -s "$src" "$work/joined/source.bin" || { echo "the rebuilt file differs" >&2; exit 1; }
    cmp -s "$src" "$work/cat.bin" || { echo "cat of GNU split's parts differs" >&2; exit 1; }
    : >"$results"
  fi
done

# median LABEL: median wall time in ms; peak LABEL: largest peak memory in KiB.
median() {
  awk -v l="$1" '$1 == l {print $2}' "$results" | sort -n |
    awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}
peak() { awk -v l="$1" '$1 == l && $3 > m {m = $3} END {print m}' "$results"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }

echo
echo "Machine: $(nproc) cores, $(awk -F': ' '/model name/ {print $2; exit}' /proc/cpuinfo)," \
  "$(df -T "$work" | awk 'NR == 2 {print $2}') at $work, kernel $(uname -r)"
echo "File: ${mib} MiB random, part size $part_size, $rounds rounds after a warm-up, page cache warm"
echo
printf '%-12s %10s %14s\n' command "median ms" "peak memory"
for label in split zelvo-split cat zelvo-join cp; do
  printf '%-12s %10s %10s KiB\n' "$label" "$(median "$label")" "$(peak "$label")"
done
s=$(median zelvo-split); j=$(median zelvo-join)
echo
echo "split --crc / GNU split    $(ratio "$s" "$(median split)")  (target <= 0.75)"
echo "join --check-crc / cat     $(ratio "$j" "$(median cat)")  (target <= 0.75)"
echo "split --crc / cp           $(ratio "$s" "$(median cp)")  (target <= 1.5)"
echo "join --check-crc / cp      $(ratio "$j" "$(median cp)")  (target <= 1.5)"
echo "zelvo-cli peak memory      split $(($(peak zelvo-split) / 1024)) MiB, join $(($(peak zelvo-join) / 1024)) MiB  (target <= 16 MiB)"
