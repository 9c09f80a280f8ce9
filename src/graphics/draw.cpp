/*
 * Turns the game's shape calls into lists of coloured vertices and hands them to DrawPrimitive.
 * The current colour, alpha, circle tables and unfinished user primitive live in the shared
 * Graphics().draw, and vertices take their depth from the device state as they are built. Round
 * shapes read the sine and cosine tables, which have to be filled for the current precision first;
 * DrawState does that on first use. User primitives are collected between PrimitiveBegin and
 * PrimitiveEnd, and nothing is drawn before the end call.
 */
#include "graphics/draw.h"

#include <algorithm>
#include <cmath>

#include "graphics/renderer.h"
#include "graphics/textures.h"

using platform::PrimitiveKind;
using platform::RVertex;

namespace {

// Holds n + 1 entries, so the last repeats the angle of the first and a loop up to n closes the
// circle without wrapping its index. At precision 24, entry 6 is 90 degrees.
void FillTables() {
  int n = Graphics().draw.circlePrecision;
  Graphics().draw.cosTable.resize(size_t(n) + 1);
  Graphics().draw.sinTable.resize(size_t(n) + 1);
  for (int i = 0; i <= n; ++i) {
    Graphics().draw.cosTable[size_t(i)] = std::cos(2 * M_PI * i / n);
    Graphics().draw.sinTable[size_t(i)] = std::sin(2 * M_PI * i / n);
  }
}

// The depth is read at this moment, so a later change of drawing depth does not move vertices
// already built. Texture coordinates start at 0.
RVertex V(double x, double y, uint32_t c) {
  return RVertex{float(x), float(y), float(DeviceState().drawingDepth), c, 0, 0};
}

void Send(PrimitiveKind k, const std::vector<RVertex>& v) { DrawPrimitive(k, 0, v.data(), v.size()); }

// Corners ordered and the far edges nudged past whole numbers, so a filled
// rectangle covers its last row and column.
void OrderCorners(double& x1, double& y1, double& x2, double& y2) {
  // The swap has to come first, so that the nudge lands on the larger edge. From x1 = 10, x2 = 4
  // come 4 and 10.01; an edge at 10.5 is left as it is.
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  if (x2 == std::floor(x2)) x2 += 0.01;
  if (y2 == std::floor(y2)) y2 += 0.01;
}

}  // namespace

// Fills the tables if they are still empty. Code that indexes them calls this first, even when it
// ignores the returned reference.
RDrawState& DrawState() {
  if (Graphics().draw.cosTable.empty()) FillTables();
  return Graphics().draw;
}

void ResetDrawState() {
  // The fresh state replaces the old tables along with everything else, so they are built again
  // for the default precision.
  Graphics().draw = RDrawState{};
  FillTables();
}

// --- colours ----------------------------------------------------------------------------

void SetDrawColour(int32_t c) { Graphics().draw.colour = DeviceColour(c, Graphics().draw.alpha); }

void SetDrawAlpha(double a) {
  // std::clamp would let a NaN through, since its comparisons with NaN are false.
  if (std::isnan(a)) a = 0;
  Graphics().draw.alpha = std::clamp(a, 0.0, 1.0);
  // The stored colour has the alpha packed into it, so it is taken back to a game colour and
  // packed again. This lets colour and alpha be set in either order.
  Graphics().draw.colour = DeviceColour(GameColour(Graphics().draw.colour), Graphics().draw.alpha);
}

int32_t DrawColourGame() { return GameColour(Graphics().draw.colour); }
uint32_t WithDrawAlpha(int32_t c) { return DeviceColour(c, Graphics().draw.alpha); }

// --- shapes ------------------------------------------------------------------------------

void SetCirclePrecision(int n) {
  // Ends as a multiple of 4 from 4 to 64: 3 becomes 4, 30 becomes 28, 100 becomes 64.
  // DrawRoundRect relies on this to split the circle into four equal quarters.
  n = std::clamp(n, 4, 64);
  n -= n % 4;
  if (n == Graphics().draw.circlePrecision && !Graphics().draw.cosTable.empty()) return;
  Graphics().draw.circlePrecision = n;
  FillTables();
}

void DrawPoint(double x, double y, uint32_t c) {
  RVertex v = V(x, y, c);
  DrawPrimitive(PrimitiveKind::PointList, 0, &v, 1);
}

void DrawLine(double x1, double y1, double x2, double y2, uint32_t c1, uint32_t c2) {
  RVertex v[2] = {V(x1, y1, c1), V(x2, y2, c2)};
  DrawPrimitive(PrimitiveKind::LineList, 0, v, 2);
}

void DrawLineWidth(double x1, double y1, double x2, double y2, double w, uint32_t c1, uint32_t c2) {
  // A line of no length has no direction and would divide by zero below, so it draws nothing.
  double L = std::hypot(x2 - x1, y2 - y1);
  if (L == 0) return;
  // Half the width, laid along the line; the corners use it turned by 90 degrees. For (0, 0) to
  // (10, 0) with width 4, dx is 2 and dy is 0, giving corners at y = 2 and y = -2.
  double dx = (x2 - x1) * 0.5 * w / L, dy = (y2 - y1) * 0.5 * w / L;
  Send(PrimitiveKind::TriangleFan,
       {V(x1 - dy, y1 + dx, c1), V(x2 - dy, y2 + dx, c2), V(x2 + dy, y2 - dx, c2), V(x1 + dy, y1 - dx, c1)});
}

void DrawRectangle(double x1, double y1, double x2, double y2, const uint32_t c[4], bool outline) {
  OrderCorners(x1, y1, x2, y2);
  // Colours belong to positions after ordering: they run from the lowest x and y, along x, then
  // round. Swapping the corner arguments does not swap the colours.
  std::vector<RVertex> v = {V(x1, y1, c[0]), V(x2, y1, c[1]), V(x2, y2, c[2]), V(x1, y2, c[3])};
  if (outline) {
    v.push_back(v[0]);
    Send(PrimitiveKind::LineStrip, v);
  } else {
    Send(PrimitiveKind::TriangleFan, v);
  }
}

void DrawRoundRect(double x1, double y1, double x2, double y2, uint32_t centre, uint32_t rim, bool outline) {
  OrderCorners(x1, y1, x2, y2);
  DrawState();
  // Corner diameters, at most 10 and never more than the side, so a small rectangle becomes an
  // ellipse.
  double cw = std::min(10.0, std::fabs(x2 - x1)), ch = std::min(10.0, std::fabs(y2 - y1));
  double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
  double dx = std::fabs(x2 - x1) / 2 - cw / 2, dy = std::fabs(y2 - y1) / 2 - ch / 2;
  int n = Graphics().draw.circlePrecision, q = n / 4;
  std::vector<RVertex> v = {V(cx, cy, centre)};
  // Centres of the corner arcs, in the order the angle passes through the quarters. At precision
  // 24 each arc gets 7 points, and the jumps between arcs form the straight sides.
  const double ax[4] = {cx + dx, cx - dx, cx - dx, cx + dx}, ay[4] = {cy + dy, cy + dy, cy - dy, cy - dy};
  for (int a = 0; a < 4; ++a)
    for (int i = a * q; i <= (a == 3 ? n : (a + 1) * q); ++i)
      v.push_back(V(ax[a] + cw * Graphics().draw.cosTable[size_t(i)] / 2, ay[a] + ch * Graphics().draw.sinTable[size_t(i)] / 2, rim));
  v.push_back(v[1]);
  if (outline) {
    // The centre slot takes the repeated point: the strip starts there.
    v[0] = v.back();
    Send(PrimitiveKind::LineStrip, v);
  } else {
    Send(PrimitiveKind::TriangleFan, v);
  }
}

void DrawTriangle(double x1, double y1, double x2, double y2, double x3, double y3, uint32_t c1, uint32_t c2,
                  uint32_t c3, bool outline) {
  if (outline)
    Send(PrimitiveKind::LineStrip, {V(x1, y1, c1), V(x2, y2, c2), V(x3, y3, c3), V(x1, y1, c1)});
  else
    Send(PrimitiveKind::TriangleList, {V(x1, y1, c1), V(x2, y2, c2), V(x3, y3, c3)});
}

void DrawEllipse(double x1, double y1, double x2, double y2, uint32_t centre, uint32_t rim, bool outline) {
  DrawState();
  // Corners may come in either order, as only their middle and distances are used. Unlike
  // rectangles, the edges are not nudged.
  double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, rx = std::fabs(x1 - x2) / 2, ry = std::fabs(y1 - y2) / 2;
  int n = Graphics().draw.circlePrecision;
  std::vector<RVertex> v = {V(cx, cy, centre)};
  for (int i = 0; i <= n; ++i)
    v.push_back(V(cx + rx * Graphics().draw.cosTable[size_t(i)], cy + ry * Graphics().draw.sinTable[size_t(i)], rim));
  if (outline) {
    // Keeps the centre out of the outline. The strip's first segment then repeats the last rim
    // edge.
    v[0] = v[size_t(n)];  // the rim point before the closing one
    Send(PrimitiveKind::LineStrip, v);
  } else {
    Send(PrimitiveKind::TriangleFan, v);
  }
}

void DrawArrow(double x1, double y1, double x2, double y2, double size) {
  double L = std::hypot(x2 - x1, y2 - y1);
  if (L == 0) return;
  double s = std::min(size, L);
  // The head is never longer than the line. For (0, 0) to (30, 0) with size 9, its base corners
  // are (21, 3) and (21, -3).
  double dx = (x2 - x1) * s / L, dy = (y2 - y1) * s / L;
  uint32_t c = Graphics().draw.colour;
  DrawLine(x1, y1, x2, y2, c, c);
  DrawTriangle(x2 - dx - dy / 3, y2 - dy + dx / 3, x2, y2, x2 - dx + dy / 3, y2 - dy - dx / 3, c, c, c, false);
}

void DrawButton(double x1, double y1, double x2, double y2, bool up) {
  uint32_t white = WithDrawAlpha(0xFFFFFF), grey = WithDrawAlpha(0x808080);
  uint32_t first = up ? white : grey, second = up ? grey : white;
  // The two triangles meet on a diagonal, one covering the top and left edges, the other the
  // bottom and right. The face drawn last leaves a rim 2 wide.
  DrawTriangle(x1, y1, x2, y1, x1, y2, first, first, first, false);
  DrawTriangle(x1, y2, x2, y1, x2, y2, second, second, second, false);
  uint32_t c[4] = {Graphics().draw.colour, Graphics().draw.colour, Graphics().draw.colour, Graphics().draw.colour};
  DrawRectangle(x1 + 2, y1 + 2, x2 - 2, y2 - 2, c, false);
}

void DrawHealthbar(double x1, double y1, double x2, double y2, double amount, int32_t backcol, int32_t mincol,
                   int32_t maxcol, int direction, bool showback, bool showborder) {
  auto rect = [](double a, double b, double c, double d, uint32_t col, bool outline) {
    uint32_t cs[4] = {col, col, col, col};
    DrawRectangle(a, b, c, d, cs, outline);
  };
  uint32_t black = WithDrawAlpha(0);
  if (showback) {
    rect(x1, y1, x2, y2, WithDrawAlpha(backcol), false);
    if (showborder) rect(x1, y1, x2, y2, black, true);
  }
  amount = std::clamp(amount, 0.0, 100.0);
  double f = amount / 100;
  double bx1 = x1, by1 = y1, bx2 = x1 + (x2 - x1) * f, by2 = y2;
  // Picks the edge the bar grows from: x2 for 1, y1 for 2, y2 for 3, otherwise x1. At 25 on a bar
  // from 0 to 200, the default fills 0 to 50 and direction 1 fills 150 to 200.
  switch (direction) {
    case 1: bx1 = x2 - (x2 - x1) * f; bx2 = x2; break;
    case 2: bx1 = x1; bx2 = x2; by2 = y1 + (y2 - y1) * f; break;
    case 3: bx1 = x1; bx2 = x2; by1 = y2 - (y2 - y1) * f; by2 = y2; break;
    default: break;
  }
  int32_t middle = MergeColour(mincol, maxcol, 0.5);
  // Two blends that meet in the middle colour at 50, so there is no jump. An amount of 75 is
  // halfway from middle to maxcol.
  int32_t col = amount <= 50 ? MergeColour(mincol, middle, amount / 50) : MergeColour(middle, maxcol, (amount - 50) / 50);
  rect(bx1, by1, bx2, by2, WithDrawAlpha(col), false);
  if (showborder) rect(bx1, by1, bx2, by2, black, true);
}

// --- user primitives ----------------------------------------------------------------

void PrimitiveBegin(int kind, int32_t texture) {
  // The kind is not checked until PrimitiveEnd. Vertices of an unfinished primitive are dropped.
  Graphics().draw.primitiveKind = kind;
  Graphics().draw.primitiveTexture = texture;
  Graphics().draw.primitive.clear();
}

void PrimitiveVertex(double x, double y, double u, double v, uint32_t colour) {
  // Vertices past the limit are ignored without a message.
  if (Graphics().draw.primitive.size() >= kMaxPrimitiveVertices) return;
  RVertex p = V(x, y, colour);
  p.u = float(u);
  p.v = float(v);
  Graphics().draw.primitive.push_back(p);
}

// Works out how many whole shapes the vertices make, only to skip the draw when there are none;
// DrawPrimitive gets the vertex count. The vertices stay until the next PrimitiveBegin, so a
// second end call draws them again.
void PrimitiveEnd() {
  int k = Graphics().draw.primitiveKind;
  if (k < 1 || k > 6) return;
  size_t n = Graphics().draw.primitive.size();
  size_t count = 0;
  switch (k) {
    case 1: count = n; break;
    case 2: count = n / 2; break;
    case 3: count = n >= 1 ? n - 1 : 0; break;
    case 4: count = n / 3; break;
    default: count = n >= 2 ? n - 2 : 0; break;
  }
  if (count < 1) return;
  DrawPrimitive(PrimitiveKind(k), DeviceTextureOf(Graphics().draw.primitiveTexture), Graphics().draw.primitive.data(), n);
}
