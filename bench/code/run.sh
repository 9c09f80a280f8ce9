#!/usr/bin/env bash
# The interpreter against Lua 5.4 on the same small programs, each run as a
# whole process (as `vantorq --exec` would run it), best of three; prints the
# times and the ratio (below 1 means faster than Lua).
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVQ_BENCH=ON -DVQ_TESTS=OFF >/dev/null
ninja -C build-bench bench_code >/dev/null
b=build-bench/bench_code
d=bench/code
best() {
  local t best=999
  for _ in 1 2 3; do
    t=$( { /usr/bin/time -f %e "$@" >/dev/null; } 2>&1 | tail -1 )
    best=$(python3 -c "print(min($best, $t))")
  done
  echo "$best"
}
for name in fib loops strings arrays; do
  extra=()
  [ "$name" = fib ] && extra=(-s fib=$d/fib_script.vq)
  ours=$(best $b "${extra[@]}" $d/$name.vq)
  lua=$(best lua5.4 $d/$name.lua)
  python3 -c "print(f'$name: vantorq {$ours:.2f}s  lua5.4 {$lua:.2f}s  ratio {($ours)/max($lua,0.01):.2f}')"
done
