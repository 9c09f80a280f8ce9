// Left-handed matrix helpers for row vectors (p' = p * M), with a clip depth
// range of 0..1: the forms the game's 2D and 3D transforms are defined in.
#pragma once

#include "platform/device.h"

struct RVec3 {
  double x = 0, y = 0, z = 0;
};

platform::RMatrix MatrixIdentity();
platform::RMatrix MatrixMultiply(const platform::RMatrix& a, const platform::RMatrix& b);  // a then b
platform::RMatrix MatrixTranslation(double x, double y, double z);
platform::RMatrix MatrixScaling(double x, double y, double z);
platform::RMatrix MatrixRotationX(double radians);
platform::RMatrix MatrixRotationY(double radians);
platform::RMatrix MatrixRotationZ(double radians);
platform::RMatrix MatrixLookAtLH(RVec3 eye, RVec3 at, RVec3 up);
platform::RMatrix MatrixOrthoLH(double w, double h, double zn, double zf);
platform::RMatrix MatrixPerspectiveLH(double w, double h, double zn, double zf);
// Perspective with a vertical field of view (radians) and aspect ratio w / h.
platform::RMatrix MatrixPerspectiveFovLH(double fovY, double aspect, double zn, double zf);
// Applies `m` to (x, y, z, 1) and divides by w.
RVec3 MatrixTransformPoint(const platform::RMatrix& m, RVec3 p);
