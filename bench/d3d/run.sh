#!/usr/bin/env bash
# 2,000 blocks lit by two lights and fogged, drawn with d3d_draw_block,
# against a bare OpenGL loop drawing the same triangles with the same
# lighting and fog, in one process at 640x480 offscreen (goal: at most 1.3
# times). BUILD_DIR picks another build folder than build-bench.
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${BUILD_DIR:-build-bench}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVQ_BENCH=ON -DVQ_TESTS=OFF >/dev/null
ninja -C "$build" bench_d3d >/dev/null
SDL_VIDEODRIVER=offscreen "$build"/bench_d3d "${1:-30}"
