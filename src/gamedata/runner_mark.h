// The runner's mark: a text every runner executable carries, so that the
// builder packs games only into a runner and never into some other file
// named by mistake. The builder looks for it in two halves, so that it does
// not carry the whole mark itself and is never taken for a runner.
#pragma once

#include <cstdint>
#include <vector>

#define VQ_RUNNER_MARK_HEAD "vantorq-runner-mark:"
#define VQ_RUNNER_MARK_TAIL "plays-packed-games"

// Whether `bytes` hold the whole mark.
bool CarriesRunnerMark(const std::vector<uint8_t>& bytes);
