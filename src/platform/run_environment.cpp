/*
 * Holds the one shell state, built on the first call.
 */
#include "platform/run_environment.h"

RShellState& Shell() {
  static RShellState state;
  return state;
}
