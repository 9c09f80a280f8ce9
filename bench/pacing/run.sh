#!/usr/bin/env bash
# Frame pacing in a real window: a game that only measures itself plays 600
# steps at room speed 30 and at 60 on a private X server; prints the mean
# step period against the room's, and the longest step.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
if [ -z "${VQ_PACING_INNER:-}" ]; then
  cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVQ_BENCH=ON -DVQ_TESTS=OFF >/dev/null
  ninja -C build-bench vantorq vqpack >/dev/null
  exec xvfb-run -a -s "-screen 0 1024x768x24" env VQ_PACING_INNER=1 "$0" "$@"
fi
unset SDL_VIDEODRIVER VANTORQ_HEADLESS
export SDL_AUDIODRIVER=dummy
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for speed in 30 60; do
  p="$work/p$speed"
  mkdir -p "$p/objects" "$p/rooms"
  echo '{ "objects": ["obj_clock"], "rooms": ["r0"] }' > "$p/project.json"
  echo '{ "events": [ { "type": "create", "actions": [ { "code": "create.txt" } ] },
    { "type": "step", "actions": [ { "code": "step.txt" } ] } ] }' > "$p/objects/obj_clock.json"
  echo 'global.first = current_time; global.prev = current_time; global.n = 0; global.longest = 0;' > "$p/objects/create.txt"
  cat > "$p/objects/step.txt" <<'VQ'
var t; t = current_time;
if (global.n > 0) global.longest = max(global.longest, t - global.prev);
global.prev = t;
global.n += 1;
if (global.n == 601) {
  show_debug_message(string((t - global.first) / 600) + " " + string(global.longest));
  game_end();
}
VQ
  echo "{ \"width\": 320, \"height\": 240, \"speed\": $speed, \"instances\": [ { \"object\": \"obj_clock\" } ] }" > "$p/rooms/r0.json"
  build-bench/vqpack build "$p" -o "$work/g$speed.vqg" >/dev/null
  rm -f "$work/log$speed.txt"
  build-bench/vantorq --log "$work/log$speed.txt" "$work/g$speed.vqg" >/dev/null 2>&1
  read -r mean longest < "$work/log$speed.txt"
  python3 -c "
period = 1000 / $speed
print(f'speed $speed: mean step {float($mean):.3f} ms (room {period:.3f} ms, {100 * (float($mean) / period - 1):+.2f} %), longest {float($longest):.0f} ms')"
done
