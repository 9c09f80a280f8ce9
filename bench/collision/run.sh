#!/usr/bin/env bash
# The collision benchmark in a release build: the collision phase of a step
# with 5,000 moving instances, with the grid and with every pair tested
# (goal: the grid at least 20 times faster, at most 2 ms per step).
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVQ_BENCH=ON -DVQ_TESTS=OFF >/dev/null
ninja -j1 -C build-bench bench_collision >/dev/null
build-bench/bench_collision "$@"
