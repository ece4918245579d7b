#!/usr/bin/env bash
# Installs the build dependencies, builds Zelvo (both programs and their manual pages, which
# `man -l build/release/man/zelvo-cli.1` reads) and starts its window (any arguments are passed
# on: a path joins a ".0" or offers to split any other file).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-debian.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j "$(nproc)" --target zelvo zelvo-cli man_pages
exec build/release/zelvo "$@"
