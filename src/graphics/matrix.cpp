/*
 * Builds the transform matrices and applies them to points. A default RMatrix is the identity, so
 * the builders set just the entries that differ from it. Points are row vectors, which puts the
 * translation in row 3. The arithmetic runs in double and is narrowed to float when an entry is
 * stored.
 */
#include "graphics/matrix.h"

#include <cmath>

using platform::RMatrix;

namespace {
RVec3 Sub(RVec3 a, RVec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
RVec3 Cross(RVec3 a, RVec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Dot(RVec3 a, RVec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
RVec3 Normalize(RVec3 a) {
  double l = std::sqrt(Dot(a, a));
  // A zero vector comes back unchanged instead of turning into NaN, for instance when eye and at
  // are the same point.
  if (l == 0) return a;
  return {a.x / l, a.y / l, a.z / l};
}
}  // namespace

RMatrix MatrixIdentity() { return RMatrix{}; }

RMatrix MatrixMultiply(const RMatrix& a, const RMatrix& b) { return platform::Multiply(a, b); }

RMatrix MatrixTranslation(double x, double y, double z) {
  RMatrix r;
  r.m[3][0] = float(x);
  r.m[3][1] = float(y);
  r.m[3][2] = float(z);
  return r;
}

RMatrix MatrixScaling(double x, double y, double z) {
  RMatrix r;
  r.m[0][0] = float(x);
  r.m[1][1] = float(y);
  r.m[2][2] = float(z);
  return r;
}

// A positive quarter turn takes +y to +z.
RMatrix MatrixRotationX(double a) {
  RMatrix r;
  float c = float(std::cos(a)), s = float(std::sin(a));
  r.m[1][1] = c;
  r.m[1][2] = s;
  r.m[2][1] = -s;
  r.m[2][2] = c;
  return r;
}

// A positive quarter turn takes +z to +x, hence the minus sign in row 0 here.
RMatrix MatrixRotationY(double a) {
  RMatrix r;
  float c = float(std::cos(a)), s = float(std::sin(a));
  r.m[0][0] = c;
  r.m[0][2] = -s;
  r.m[2][0] = s;
  r.m[2][2] = c;
  return r;
}

// A positive quarter turn takes +x to +y.
RMatrix MatrixRotationZ(double a) {
  RMatrix r;
  float c = float(std::cos(a)), s = float(std::sin(a));
  r.m[0][0] = c;
  r.m[0][1] = s;
  r.m[1][0] = -s;
  r.m[1][1] = c;
  return r;
}

RMatrix MatrixLookAtLH(RVec3 eye, RVec3 at, RVec3 up) {
  RVec3 z = Normalize(Sub(at, eye));
  RVec3 x = Normalize(Cross(up, z));
  // Needs no normalizing, since z and x are already perpendicular unit vectors unless one of them
  // is zero.
  RVec3 y = Cross(z, x);
  RMatrix r;
  r.m[0][0] = float(x.x); r.m[0][1] = float(y.x); r.m[0][2] = float(z.x); r.m[0][3] = 0;
  r.m[1][0] = float(x.y); r.m[1][1] = float(y.y); r.m[1][2] = float(z.y); r.m[1][3] = 0;
  r.m[2][0] = float(x.z); r.m[2][1] = float(y.z); r.m[2][2] = float(z.z); r.m[2][3] = 0;
  // The last row carries the eye point itself to the origin.
  r.m[3][0] = float(-Dot(x, eye)); r.m[3][1] = float(-Dot(y, eye)); r.m[3][2] = float(-Dot(z, eye)); r.m[3][3] = 1;
  return r;
}

RMatrix MatrixOrthoLH(double w, double h, double zn, double zf) {
  RMatrix r;
  r.m[0][0] = float(2.0 / w);
  r.m[1][1] = float(2.0 / h);
  // Together with m[3][2] this maps z = zn to 0 and z = zf to 1.
  r.m[2][2] = float(1.0 / (zf - zn));
  r.m[3][2] = float(zn / (zn - zf));
  return r;
}

RMatrix MatrixPerspectiveLH(double w, double h, double zn, double zf) {
  RMatrix r;
  r.m[0][0] = float(2.0 * zn / w);
  r.m[1][1] = float(2.0 * zn / h);
  r.m[2][2] = float(zf / (zf - zn));
  // Copies z into w, so that the division by w shrinks distant points.
  r.m[2][3] = 1;
  r.m[3][2] = float(zn * zf / (zn - zf));
  r.m[3][3] = 0;
  return r;
}

RMatrix MatrixPerspectiveFovLH(double fovY, double aspect, double zn, double zf) {
  // A field of view of a quarter turn gives a scale of 1.
  double yScale = 1.0 / std::tan(fovY / 2);
  RMatrix r;
  r.m[0][0] = float(yScale / aspect);
  r.m[1][1] = float(yScale);
  r.m[2][2] = float(zf / (zf - zn));
  r.m[2][3] = 1;
  r.m[3][2] = float(zn * zf / (zn - zf));
  r.m[3][3] = 0;
  return r;
}

RVec3 MatrixTransformPoint(const RMatrix& m, RVec3 p) {
  double o[4];
  for (int j = 0; j < 4; ++j) o[j] = p.x * m.m[0][j] + p.y * m.m[1][j] + p.z * m.m[2][j] + m.m[3][j];
  // Returned undivided, as a w of zero has no finite result.
  if (o[3] == 0) return {o[0], o[1], o[2]};
  return {o[0] / o[3], o[1] / o[3], o[2] / o[3]};
}
