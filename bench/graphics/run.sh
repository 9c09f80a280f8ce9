#!/usr/bin/env bash
# Draws 10,000 rotated, translucent 32x32 sprites per frame at 640x480
# offscreen through the runner's device, and the same quads with a bare
# OpenGL instanced loop, in one process; prints frame times, the ratio and
# the frames per second.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVQ_BENCH=ON -DVQ_TESTS=OFF >/dev/null
ninja -C build-bench bench_graphics >/dev/null
SDL_VIDEODRIVER=offscreen build-bench/bench_graphics "${1:-60}"
