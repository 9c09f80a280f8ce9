// The local planners: the linear step (straight at the goal, stopping when
// blocked) and the potential step (turning around obstacles within the
// potential settings), and the path variants that simulate them from the
// instance's position into a path and put the instance back.
#pragma once

#include <cstdint>

#include "world/world_state.h"

class CInstance;
class CPath;

const RPotentialSettings& PotentialSettings();
// Each real is raised to 1 when it is below 1.
void SetPotentialSettings(double maxrot, double rotstep, double ahead, bool onspot);
void ResetPotentialSettings();

// Whether the instance could stand at (x, y): for the target all (-3)
// against every instance (checkall) or the solid ones; otherwise against
// the instances of the target.
bool IsPositionFree(CInstance* inst, int64_t target, bool checkall, double x, double y);
// The difference of two directions in degrees, in [0, 180].
double AngleDifference(double a, double b);
// Degrees from one point to another, 0 to the right, counter-clockwise on
// the screen, in [0, 360).
double DirectionTo(double x1, double y1, double x2, double y2);

// One step towards the goal; true when the goal is reached (or lies within
// the step, even when blocked).
bool LinearStep(CInstance* inst, int64_t target, bool checkall, double xg, double yg, double stepsize);
bool PotentialStep(CInstance* inst, int64_t target, bool checkall, double xg, double yg, double stepsize);

// The path the steps would take, written into `path` (straight, open, the
// start first); the instance's position and direction are restored. True
// when the goal was reached. Bad arguments leave the path untouched; a
// failed search leaves what it found so far.
bool LinearPath(CInstance* inst, CPath& path, int64_t target, bool checkall, double xg, double yg, double stepsize);
bool PotentialPath(CInstance* inst, CPath& path, int64_t target, bool checkall, double xg, double yg,
                   double stepsize, double factor);
