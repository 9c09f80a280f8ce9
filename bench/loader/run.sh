#!/usr/bin/env bash
# Loads a generated game of 200+ MB of inflated resources and inflates the same
# blocks with bare zlib, each in its own process, three times; prints the
# best times, the ratio and the memory headroom.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVQ_BENCH=ON -DVQ_TESTS=OFF >/dev/null
ninja -C build-bench bench_loader >/dev/null
b=build-bench/bench_loader
game=${1:-/tmp/vq_bench_game.vqg}
[ -f "$game" ] || $b gen "$game" 216
best() { sort -n | head -1; }
load=$(for i in 1 2 3; do $b load "$game"; done)
infl=$(for i in 1 2 3; do $b inflate "$game"; done)
echo "$load"; echo "$infl"
lt=$(echo "$load" | awk '{print $2}' | best)
it=$(echo "$infl" | awk '{print $2}' | best)
peak=$(echo "$load" | awk '{print $5}' | best)
mb=$(echo "$load" | awk '{print $8}' | head -1)
filemb=$(du -m "$game" | cut -f1)
python3 - "$lt" "$it" "$peak" "$mb" "$filemb" <<'PY'
import sys
lt, it, peak, mb, filemb = map(float, sys.argv[1:])
print(f"load/inflate time ratio: {lt/it:.2f} (goal <= 1.3)")
budget = (filemb + mb) * 1.10
print(f"peak resident: {peak/1024:.0f} MB; budget file+inflated+10%: {budget:.0f} MB ({peak/1024/budget:.2f} of it)")
PY
