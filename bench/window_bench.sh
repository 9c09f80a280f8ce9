# Sourced (before any cd) by the benchmarks that play in a real window.
# `play_in_private_window TARGET...` builds the Release targets, then runs the
# calling script again on a private X server, where it goes on past the call
# with the variables that would make the runner headless unset.
vq_bench_self=$(realpath "$0")

play_in_private_window() {
  if [ -z "${VQ_BENCH_IN_WINDOW:-}" ]; then
    cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVQ_BENCH=ON -DVQ_TESTS=OFF >/dev/null
    ninja -C build-bench "$@" >/dev/null
    exec xvfb-run -a -s "-screen 0 1024x768x24" env VQ_BENCH_IN_WINDOW=1 "$vq_bench_self"
  fi
  unset SDL_VIDEODRIVER VANTORQ_HEADLESS
  export SDL_AUDIODRIVER=dummy
}
