#!/usr/bin/env bash
# 20,000 live particles updated and drawn per step against 20,000 sprites
# drawn with draw_sprite_ext, in one process at 640x480 offscreen (goal:
# at most 1.3 times), and the update alone per particle (goal: at most
# 50 ns). BUILD_DIR picks another build folder than build-bench.
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${BUILD_DIR:-build-bench}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVQ_BENCH=ON -DVQ_TESTS=OFF >/dev/null
ninja -C "$build" bench_particles >/dev/null
SDL_VIDEODRIVER=offscreen "$build"/bench_particles "${1:-60}"
