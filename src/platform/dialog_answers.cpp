/*
 * Serves scripted dialog answers from one process-wide queue, which SetScriptedAnswers fills and
 * NextScriptedAnswer drains from the front. `loaded` makes a list set before the first request win
 * over the environment. There is no locking, so calls must not overlap.
 */
#include "platform/dialog_answers.h"

#include <cstdlib>
#include <deque>

namespace platform {

namespace {

struct RAnswers {
  bool loaded = false;
  std::deque<std::string> items;
};

RAnswers& Answers() {
  static RAnswers answers;
  return answers;
}

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return std::string();
  size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

}  // namespace

void SetScriptedAnswers(const std::string& list) {
  RAnswers& a = Answers();
  a.loaded = true;
  a.items.clear();
  if (list.empty()) return;
  size_t start = 0;
  for (;;) {
    size_t comma = list.find(',', start);
    // The list's end closes the last item, so "yes,,3" gives "yes", "" and "3".
    a.items.push_back(Trim(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
}

bool NextScriptedAnswer(std::string& answer) {
  RAnswers& a = Answers();
  if (!a.loaded) {
    const char* v = std::getenv("VANTORQ_ANSWERS");
    SetScriptedAnswers(v ? v : "");
  }
  if (a.items.empty()) return false;
  answer = std::move(a.items.front());
  a.items.pop_front();
  // An empty item is consumed too and still overwrites `answer`.
  return !answer.empty();
}

}  // namespace platform
