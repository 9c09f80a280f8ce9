// The built-in room transitions: how one frame of kinds 1 to 21 is drawn
// from the old room's image (A) and the new room's image (B).
#pragma once

#include <cstdint>

constexpr int32_t kFirstBuiltinTransition = 1;
constexpr int32_t kLastBuiltinTransition = 21;

inline bool IsBuiltinTransition(int32_t kind) {
  return kind >= kFirstBuiltinTransition && kind <= kLastBuiltinTransition;
}

// The two images as textures (-1: missing, drawn as nothing), the drawing
// size the frame fills and the transition's number of steps (the
// interlaced kinds count their stripes by it).
struct RTransitionImages {
  int32_t oldTexture = -1, newTexture = -1;
  int width = 0, height = 0;
  int32_t steps = 1;
};

// Draws the frame of a built-in kind for the fraction f (0: the start, 1:
// the end) into the current target, in drawing-area pixel coordinates. Any
// other kind draws nothing.
void DrawBuiltinTransition(int32_t kind, const RTransitionImages& images, double f);
