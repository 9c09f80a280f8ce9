#!/usr/bin/env bash
# The world benchmark in a release build: steps per second with 10,000
# instances (goal: at least 200) and the memory of an instance without user
# variables (goal: at most 1 KB).
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVQ_BENCH=ON -DVQ_TESTS=OFF >/dev/null
ninja -C build-bench bench_world >/dev/null
build-bench/bench_world "$@"
