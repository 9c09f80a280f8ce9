#include "runner/Runner_Shell.h"

RShellState& Shell() {
  static RShellState state;
  return state;
}
