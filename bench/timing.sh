# Sourced by the whole-file benchmarks: one timed run and the reports over the runs, kept in
# "$results" (label, wall ms, peak KiB per line); the caller sets $work and $results.

# timed LABEL OUTPUT COMMAND...: runs COMMAND once with the disk flushed first. OUTPUT is made
# empty before: a folder when it ends in "/", a file otherwise, nothing when it is "-".
timed() {
  local label=$1 output=$2; shift 2
  sync
  if [[ $output == */ ]]; then rm -rf "$output"; mkdir -p "$output"; elif [ "$output" != - ]; then rm -f "$output"; fi
  local start end kib
  start=$(date +%s%N)
  if ! /usr/bin/time -v -o "$work/usage" "$@" >"$work/out" 2>"$work/err" </dev/null; then
    echo "$label failed:" >&2; cat "$work/err" "$work/usage" >&2; exit 1
  fi
  end=$(date +%s%N)
  kib=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/usage")
  echo "$label $(((end - start) / 1000000)) $kib" >>"$results"
  printf '  %-28s %7d ms %8s KiB\n' "$label" "$(((end - start) / 1000000))" "$kib"
}

# median LABEL: median wall time in ms; peak LABEL: largest peak memory in KiB.
median() {
  awk -v l="$1" '$1 == l {print $2}' "$results" | sort -n |
    awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}
peak() { awk -v l="$1" '$1 == l && $3 > m {m = $3} END {print m}' "$results"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", (b > 0) ? a / b : 0}'; }
