#!/usr/bin/env bash
# The saved-game benchmark in a release build: saving and loading a game of
# 10,000 instances against writing and reading as many bytes with buffered
# standard I/O (goal: at most 2x).
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVQ_BENCH=ON -DVQ_TESTS=OFF >/dev/null
ninja -C build-bench bench_saves >/dev/null
build-bench/bench_saves "$@"
