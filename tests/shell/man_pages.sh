#!/usr/bin/env bash
# The manual pages the build made in $1/man: man renders each without a warning, and each
# names every option its program's --help lists. $2.. are the programs (zelvo-cli, zelvo).
set -euo pipefail
build=$1
shift
source "$(dirname "$0")/help_options.sh"
fail() { echo "man_pages: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for program in "$@"; do
  name=$(basename "$program")
  page=$build/man/$name.1
  [ -f "$page" ] || fail "no page $page"
  [ -f "$page.gz" ] || fail "no compressed page $page.gz"
  # Wide enough that no line breaks inside an option.
  LC_ALL=C.UTF-8 MANWIDTH=200 man --warnings -E UTF-8 -l "$page" >"$work/page.txt" 2>"$work/warnings" ||
    fail "man cannot render $page"
  [ ! -s "$work/warnings" ] || { cat "$work/warnings" >&2; fail "man warns about $page"; }
  grep -q "^NOMBRE" "$work/page.txt" || fail "$page has no NOMBRE section"
  options=$(help_options "$program")
  [ -n "$options" ] || fail "$name --help lists no option"
  while read -r option; do
    grep -qE -- "(^|[^A-Za-z-])$option([^A-Za-z-]|\$)" "$work/page.txt" ||
      fail "$name.1 does not name $option"
  done <<<"$options"
  echo "man_pages: $name.1 renders cleanly and names $(wc -l <<<"$options") options"
done
