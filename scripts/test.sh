#!/usr/bin/env bash
# Installs the build dependencies, builds Zelvo and runs every test, once plain and once
# under AddressSanitizer and UndefinedBehaviorSanitizer. The tests labelled "large" (whole sets
# of several GiB, most of the suite's time) run in the plain pass only: the sanitizers add
# little to reading and writing GiBs, and the window's 2 GiB test still runs under them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-debian.sh
jobs=$(nproc)
for variant in release asan; do
  dir=build/$variant
  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
  selection=()
  if [ "$variant" = asan ]; then
    flags=(-DCMAKE_BUILD_TYPE=Debug -DZELVO_SANITIZE=ON)
    selection=(--label-exclude large)
    export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"
  fi
  cmake -S . -B "$dir" -G Ninja "${flags[@]}"
  cmake --build "$dir" -j "$jobs"
  echo "== tests ($variant)"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" "${selection[@]}"
done
