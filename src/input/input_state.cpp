/*
 * Owns the single input state and clears it fully or just its per-step marks.
 */
#include "input/input_state.h"

RInputState& Input() {
  static RInputState state;
  return state;
}

void RInputState::Reset() {
  // Saved first, since the fresh state below zeroes them.
  int32_t mx = mouseX, my = mouseY;
  *this = RInputState();
  mouseX = mx;
  mouseY = my;
}

void RInputState::ClearStepStates() {
  for (int k = 0; k < kKeys; ++k) keyPressed[k] = keyReleased[k] = false;
  for (int b = 0; b < kButtons; ++b) buttonPressed[b] = buttonReleased[b] = false;
  wheelUp = wheelDown = false;
}

void ResetInputState() { Input() = RInputState(); }
