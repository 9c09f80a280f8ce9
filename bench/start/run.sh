#!/usr/bin/env bash
# Start to first frame: the bundled demo played for one step, in a real
# window on a private X server and headless, each run as a whole process
# (start, load, first frame shown, end); prints the median wall times of
# ten runs and their ratio (window ÷ headless).
set -euo pipefail
source "$(dirname "$0")/../window_bench.sh"
cd "$(dirname "$0")/../.."
play_in_private_window vantorq demo_game
python3 - <<'PY'
import statistics, subprocess, time
runner, game = "build-bench/vantorq", "build-bench/demo.vqg"
def median_ms(extra):
    times = []
    for _ in range(10):
        t = time.perf_counter()
        subprocess.run([runner, "--steps", "1", "--no-wait", *extra, game], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        times.append((time.perf_counter() - t) * 1000)
    return statistics.median(times)
window, headless = median_ms([]), median_ms(["--headless"])
print(f"window    {window:7.1f} ms")
print(f"headless  {headless:7.1f} ms")
print(f"ratio     {window / headless:7.2f}")
PY
