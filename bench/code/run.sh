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
fail() {
  echo "run.sh: $*" >&2
  exit 1
}
[ -x "$b" ] || fail "no bench_code binary at $b"
command -v lua5.4 >/dev/null || fail "lua5.4 is not installed"
# The best CPU time of three runs; a run that fails (a missing file, an
# error in the program) stops the script with the program's own message
# instead of timing it.
best() {
  local t best=999 err
  err=$(mktemp)
  for _ in 1 2 3; do
    if ! /usr/bin/time -o "$err.time" -f '%U %S' "$@" >/dev/null 2>"$err"; then
      echo "run.sh: '$*' failed:" >&2
      tail -5 "$err" >&2
      rm -f "$err" "$err.time"
      exit 1
    fi
    t=$(tail -1 "$err.time")
    best=$(python3 -c "print(min($best, sum(map(float, '$t'.split()))))")
  done
  rm -f "$err" "$err.time"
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
  "binarytrees|-s bt_tree=$d/bt_tree.vq -s bt_check=$d/bt_check.vq"
  "fannkuch|"
)
ratios=()
for entry in "${benches[@]}"; do
  name=${entry%%|*}
  read -r -a extra <<< "${entry#*|}"
  if [ "${#extra[@]}" -gt 0 ]; then
    ours=$(best $b "${extra[@]}" $d/$name.vq) || exit 1
  else
    ours=$(best $b $d/$name.vq) || exit 1
  fi
  lua=$(best lua5.4 $d/$name.lua) || exit 1
  ratio=$(python3 -c "print(f'{($ours)/max($lua,0.01):.3f}')")
  ratios+=("$ratio")
  python3 -c "print(f'{\"$name\":11} vantorq {$ours:6.2f}s  lua5.4 {$lua:6.2f}s  ratio {$ratio:.2f}')"
done
joined=$(IFS=,; echo "${ratios[*]}")
python3 -c "import math; r=[$joined]; print(f'geometric mean {math.exp(sum(map(math.log, r))/len(r)):.2f}')"
