#!/usr/bin/env bash
# Start to first frame: the bundled demo played for one step, in a real
# window on a private X server and headless, each run as a whole process
# (start, load, first frame shown, end); prints the median wall times of
# ten runs and their ratio (window ÷ headless), then the same without the
# driver preload (VANTORQ_NO_DRIVER_PRELOAD=1).
set -euo pipefail
source "$(dirname "$0")/../window_bench.sh"
cd "$(dirname "$0")/../.."
play_in_private_window vantorq demo_game
python3 - <<'PY'
import os, statistics, subprocess, time
runner, game = "build-bench/vantorq", "build-bench/demo.vqg"
def median_ms(extra, env):
    times = []
    for _ in range(10):
        t = time.perf_counter()
        subprocess.run([runner, "--steps", "1", "--no-wait", *extra, game], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
        times.append((time.perf_counter() - t) * 1000)
    return statistics.median(times)
without = dict(os.environ, VANTORQ_NO_DRIVER_PRELOAD="1")
for label, env in (("", dict(os.environ)), ("no preload: ", without)):
    window, headless = median_ms([], env), median_ms(["--headless"], env)
    print(f"{label}window {window:7.1f} ms  headless {headless:7.1f} ms  ratio {window / headless:5.2f}")
PY
