/*
 * Searches the bytes for the head of the mark and accepts a hit only when the tail follows
 * directly.
 */
#include "gamedata/runner_mark.h"

#include <algorithm>
#include <cstring>

bool CarriesRunnerMark(const std::vector<uint8_t>& bytes) {
  const char* head = VQ_RUNNER_MARK_HEAD;
  const char* tail = VQ_RUNNER_MARK_TAIL;
  size_t headSize = std::strlen(head), tailSize = std::strlen(tail);
  for (auto at = bytes.begin();; ++at) {
    at = std::search(at, bytes.end(), head, head + headSize);
    // Also ends the loop when no head is left, because the search then returns the end.
    if (size_t(bytes.end() - at) < headSize + tailSize) return false;
    if (std::equal(tail, tail + tailSize, at + std::ptrdiff_t(headSize))) return true;
  }
}
