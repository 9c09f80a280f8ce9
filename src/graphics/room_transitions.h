// Room transitions: when the game changes room with a transition kind, the
// old room's last image and the new room's first image are blended into
// each other over transition_steps + 1 frames. Kinds 1 to 21 are built in;
// games define further kinds, or replace built-in ones, with a script or an
// extension function called for every frame.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "script/function_table.h"

// Kinds games may define lie in 1 .. kTransitionKindLimit - 1.
constexpr int32_t kTransitionKindLimit = 1000000;

// A kind exists when it is built in or defined by the game.
bool TransitionExists(int32_t kind);
// Defines `kind` with the function of that name (a script, an extension
// function or a built-in function, as code would find it). False, changing
// nothing, for an unknown name or a kind outside the range.
bool DefineTransition(int32_t kind, const std::string& functionName);

// Before the old room ends: records `kind`; when it exists, the old room's
// whole screen is drawn into an image of its own and a second image becomes
// the drawing target, so that the new room's first drawing goes there. When
// an image cannot be made the transition is skipped.
void PrepareTransition(int32_t kind);

// Presents one drawn frame of a transition; `count` runs from 0 to `last`.
using TransitionPresent = void (*)(int32_t count, int32_t last);
// After the new room's first drawing: draws the prepared transition's
// frames on the screen, each presented through `present`, and frees both
// images. False, having drawn and presented nothing, when no transition is
// prepared (the caller then presents the frame as usual).
bool PlayTransition(TransitionPresent present);

// One frame of `kind` for the fraction f from the images of two drawing
// surfaces, drawn into the current target over a drawing area of w x h:
// the game's definition when it has one, else the built-in kind. `steps`
// is the transition's number of steps.
void DrawTransitionFrame(int32_t kind, int32_t oldSurface, int32_t newSurface, int w, int h, int32_t steps,
                         double f);

// No kinds defined, nothing prepared (the images of an unplayed
// transition are freed).
void ResetTransitions();

// transition_define, transition_exists.
std::span<const RFunctionEntry> TransitionFunctions();
