#!/usr/bin/env bash
# Mixing 64 voices with two effects each (chorus and echo, then without
# effects for comparison): prints the share of one core that mixing them in
# real time takes, best of three. The share is processor time over the time
# of sound made, which stays meaningful on a machine shared with other work.
# Built as the runner ships (the project's default build type, -O2).
set -euo pipefail
cd "$(dirname "$0")/../.."
# BENCH_SOUND names an already built bench_sound to use instead of building one.
if [ -n "${BENCH_SOUND:-}" ]; then
  b=$BENCH_SOUND
else
  cmake -S . -B build-bench-sound -G Ninja -DVQ_BENCH=ON -DVQ_TESTS=OFF >/dev/null
  ninja -j1 -C build-bench-sound bench_sound >/dev/null
  b=build-bench-sound/bench_sound
fi
for bits in 3 0; do
  best=""
  for _ in 1 2 3; do
    line=$("$b" 10 "$bits")
    share=$(sed -E 's/.*: ([0-9.]+) % of one core.*/\1/' <<<"$line")
    if [ -z "$best" ] || python3 -c "import sys; sys.exit(0 if $share < $best else 1)"; then best=$share; fi
  done
  echo "effect bits $bits: $best % of one core"
done
