#!/usr/bin/env bash
# Frame pacing in a real window: a game that only measures itself plays 600
# steps at room speed 30 and at 60 on a private X server; prints the mean
# step period against the room's, and the longest step.
set -euo pipefail
source "$(dirname "$0")/../window_bench.sh"
cd "$(dirname "$0")/../.."
play_in_private_window vantorq vqpack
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
