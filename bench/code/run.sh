#!/usr/bin/env bash
# The interpreter against Lua 5.4 on the same programs, each run as a whole
# process (as `vantorq --exec` would run it), best of three; prints the
# times, the ratio (below 1 means faster than Lua) and the geometric mean of
# the ratios. Times are CPU seconds (user + system), which stay meaningful
# on a machine shared with other work, where wall time does not.
set -euo pipefail
cd "$(dirname "$0")/../.."
# BENCH_CODE names an already built bench_code to use instead of building one.
if [ -n "${BENCH_CODE:-}" ]; then
  b=$BENCH_CODE
else
  cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVQ_BENCH=ON -DVQ_TESTS=OFF >/dev/null
  ninja -C build-bench bench_code >/dev/null
  b=build-bench/bench_code
fi
d=bench/code
best() {
  local t best=999
  for _ in 1 2 3; do
    t=$( { /usr/bin/time -f '%U %S' "$@" >/dev/null; } 2>&1 | tail -1 )
    best=$(python3 -c "print(min($best, sum(map(float, '$t'.split()))))")
  done
  echo "$best"
}
# name and the bench_code options it needs (scripts, extra instances)
benches=(
  "fib|-s fib=$d/fib_script.vq"
  "loops|"
  "strings|"
  "arrays|"
  "instvars|-i 1000"
  "with|-i 1000"
  "nbody|"
  "spectral|-s spectral_a=$d/spectral_a.vq"
)
ratios=()
for entry in "${benches[@]}"; do
  name=${entry%%|*}
  read -r -a extra <<< "${entry#*|}"
  if [ "${#extra[@]}" -gt 0 ]; then
    ours=$(best $b "${extra[@]}" $d/$name.vq)
  else
    ours=$(best $b $d/$name.vq)
  fi
  lua=$(best lua5.4 $d/$name.lua)
  ratio=$(python3 -c "print(f'{($ours)/max($lua,0.01):.3f}')")
  ratios+=("$ratio")
  python3 -c "print(f'{\"$name\":9} vantorq {$ours:6.2f}s  lua5.4 {$lua:6.2f}s  ratio {$ratio:.2f}')"
done
joined=$(IFS=,; echo "${ratios[*]}")
python3 -c "import math; r=[$joined]; print(f'geometric mean {math.exp(sum(map(math.log, r))/len(r)):.2f}')"
