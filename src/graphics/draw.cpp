#include "graphics/draw.h"

#include <algorithm>
#include <cmath>

#include "graphics/renderer.h"
#include "graphics/textures.h"

using platform::PrimitiveKind;
using platform::RVertex;

namespace {

RDrawState g_draw;

void FillTables() {
  int n = g_draw.circlePrecision;
  g_draw.cosTable.resize(size_t(n) + 1);
  g_draw.sinTable.resize(size_t(n) + 1);
  for (int i = 0; i <= n; ++i) {
    g_draw.cosTable[size_t(i)] = std::cos(2 * M_PI * i / n);
    g_draw.sinTable[size_t(i)] = std::sin(2 * M_PI * i / n);
  }
}

RVertex V(double x, double y, uint32_t c) {
  return RVertex{float(x), float(y), float(DeviceState().drawingDepth), c, 0, 0};
}

void Send(PrimitiveKind k, const std::vector<RVertex>& v) { DrawPrimitive(k, 0, v.data(), v.size()); }

// Corners ordered and the far edges nudged past whole numbers, so a filled
// rectangle covers its last row and column.
void OrderCorners(double& x1, double& y1, double& x2, double& y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  if (x2 == std::floor(x2)) x2 += 0.01;
  if (y2 == std::floor(y2)) y2 += 0.01;
}

int Channel(int32_t c, int shift) { return int((uint32_t(c) >> shift) & 0xFF); }

}  // namespace

RDrawState& DrawState() {
  if (g_draw.cosTable.empty()) FillTables();
  return g_draw;
}

void ResetDrawState() {
  g_draw = RDrawState{};
  FillTables();
}

// --- colours ----------------------------------------------------------------------------

void SetDrawColour(int32_t c) { g_draw.colour = DeviceColour(c, g_draw.alpha); }

void SetDrawAlpha(double a) {
  if (std::isnan(a)) a = 0;
  g_draw.alpha = std::clamp(a, 0.0, 1.0);
  g_draw.colour = DeviceColour(GameColour(g_draw.colour), g_draw.alpha);
}

int32_t DrawColourGame() { return GameColour(g_draw.colour); }
uint32_t WithDrawAlpha(int32_t c) { return DeviceColour(c, g_draw.alpha); }

int32_t MakeColour(double r, double g, double b) {
  double v = std::nearbyint(r) + std::nearbyint(g) * 256 + std::nearbyint(b) * 65536;
  return int32_t(int64_t(v));
}

int32_t MakeColourHSV(double h, double s, double v) {
  int hi = int(int64_t(std::nearbyint(h)) & 0xFF), si = int(int64_t(std::nearbyint(s)) & 0xFF),
      vi = int(int64_t(std::nearbyint(v)) & 0xFF);
  double H = hi * 360.0 / 255.0;
  if (H >= 360) H = 0;
  double S = si / 255.0, Vv = vi / 255.0;
  double r, g, b;
  if (S == 0) {
    r = g = b = Vv;
  } else {
    int sector = int(H / 60);
    double f = H / 60 - sector;
    double p = Vv * (1 - S), q = Vv * (1 - S * f), t = Vv * (1 - S * (1 - f));
    switch (sector) {
      case 0: r = Vv; g = t; b = p; break;
      case 1: r = q; g = Vv; b = p; break;
      case 2: r = p; g = Vv; b = t; break;
      case 3: r = p; g = q; b = Vv; break;
      case 4: r = t; g = p; b = Vv; break;
      default: r = Vv; g = p; b = q; break;
    }
  }
  int ri = int(r * 255), gi = int(g * 255), bi = int(b * 255);
  return int32_t(ri | (gi << 8) | (bi << 16));
}

namespace {
void HSV(int32_t c, double& h, double& s, double& v) {
  double r = Channel(c, 0) / 255.0, g = Channel(c, 8) / 255.0, b = Channel(c, 16) / 255.0;
  double high = std::max({r, g, b}), low = std::min({r, g, b}), span = high - low;
  s = high != 0 ? span / high : 0;
  h = 0;
  if (s != 0) {
    // The hue sector follows the strongest channel: red 0, green 120, blue 240.
    double sector = r == high ? 0 : g == high ? 120 : 240;
    double diff = r == high ? g - b : g == high ? b - r : r - g;
    h = diff * 60 / span + sector;
    if (h < 0) h += 360;
  }
  v = high;
}
}  // namespace

int ColourHue(int32_t c) {
  double h, s, v;
  HSV(c, h, s, v);
  return int(h * 255 / 360);
}

int ColourSaturation(int32_t c) {
  double h, s, v;
  HSV(c, h, s, v);
  return int(s * 255);
}

int ColourValue(int32_t c) {
  double h, s, v;
  HSV(c, h, s, v);
  return int(v * 255);
}

int32_t MergeColour(int32_t c1, int32_t c2, double amount) {
  int32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    double ch = std::nearbyint((1 - amount) * Channel(c1, shift) + amount * Channel(c2, shift));
    out |= int32_t((int64_t(ch) & 0xFF) << shift);
  }
  return out;
}

// --- shapes ------------------------------------------------------------------------------

void SetCirclePrecision(int n) {
  n = std::clamp(n, 4, 64);
  n -= n % 4;
  if (n == g_draw.circlePrecision && !g_draw.cosTable.empty()) return;
  g_draw.circlePrecision = n;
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
  double L = std::hypot(x2 - x1, y2 - y1);
  if (L == 0) return;
  double dx = (x2 - x1) * 0.5 * w / L, dy = (y2 - y1) * 0.5 * w / L;
  Send(PrimitiveKind::TriangleFan,
       {V(x1 - dy, y1 + dx, c1), V(x2 - dy, y2 + dx, c2), V(x2 + dy, y2 - dx, c2), V(x1 + dy, y1 - dx, c1)});
}

void DrawRectangle(double x1, double y1, double x2, double y2, const uint32_t c[4], bool outline) {
  OrderCorners(x1, y1, x2, y2);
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
  double cw = std::min(10.0, std::fabs(x2 - x1)), ch = std::min(10.0, std::fabs(y2 - y1));
  double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
  double dx = std::fabs(x2 - x1) / 2 - cw / 2, dy = std::fabs(y2 - y1) / 2 - ch / 2;
  int n = g_draw.circlePrecision, q = n / 4;
  std::vector<RVertex> v = {V(cx, cy, centre)};
  const double ax[4] = {cx + dx, cx - dx, cx - dx, cx + dx}, ay[4] = {cy + dy, cy + dy, cy - dy, cy - dy};
  for (int a = 0; a < 4; ++a)
    for (int i = a * q; i <= (a == 3 ? n : (a + 1) * q); ++i)
      v.push_back(V(ax[a] + cw * g_draw.cosTable[size_t(i)] / 2, ay[a] + ch * g_draw.sinTable[size_t(i)] / 2, rim));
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
  double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, rx = std::fabs(x1 - x2) / 2, ry = std::fabs(y1 - y2) / 2;
  int n = g_draw.circlePrecision;
  std::vector<RVertex> v = {V(cx, cy, centre)};
  for (int i = 0; i <= n; ++i)
    v.push_back(V(cx + rx * g_draw.cosTable[size_t(i)], cy + ry * g_draw.sinTable[size_t(i)], rim));
  if (outline) {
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
  double dx = (x2 - x1) * s / L, dy = (y2 - y1) * s / L;
  uint32_t c = g_draw.colour;
  DrawLine(x1, y1, x2, y2, c, c);
  DrawTriangle(x2 - dx - dy / 3, y2 - dy + dx / 3, x2, y2, x2 - dx + dy / 3, y2 - dy - dx / 3, c, c, c, false);
}

void DrawButton(double x1, double y1, double x2, double y2, bool up) {
  uint32_t white = WithDrawAlpha(0xFFFFFF), grey = WithDrawAlpha(0x808080);
  uint32_t first = up ? white : grey, second = up ? grey : white;
  DrawTriangle(x1, y1, x2, y1, x1, y2, first, first, first, false);
  DrawTriangle(x1, y2, x2, y1, x2, y2, second, second, second, false);
  uint32_t c[4] = {g_draw.colour, g_draw.colour, g_draw.colour, g_draw.colour};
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
  switch (direction) {
    case 1: bx1 = x2 - (x2 - x1) * f; bx2 = x2; break;
    case 2: bx1 = x1; bx2 = x2; by2 = y1 + (y2 - y1) * f; break;
    case 3: bx1 = x1; bx2 = x2; by1 = y2 - (y2 - y1) * f; by2 = y2; break;
    default: break;
  }
  int32_t middle = MergeColour(mincol, maxcol, 0.5);
  int32_t col = amount <= 50 ? MergeColour(mincol, middle, amount / 50) : MergeColour(middle, maxcol, (amount - 50) / 50);
  rect(bx1, by1, bx2, by2, WithDrawAlpha(col), false);
  if (showborder) rect(bx1, by1, bx2, by2, black, true);
}

// --- user primitives ----------------------------------------------------------------

void PrimitiveBegin(int kind, int32_t texture) {
  g_draw.primitiveKind = kind;
  g_draw.primitiveTexture = texture;
  g_draw.primitive.clear();
}

void PrimitiveVertex(double x, double y, double u, double v, uint32_t colour) {
  if (g_draw.primitive.size() >= kMaxPrimitiveVertices) return;
  RVertex p = V(x, y, colour);
  p.u = float(u);
  p.v = float(v);
  g_draw.primitive.push_back(p);
}

void PrimitiveEnd() {
  int k = g_draw.primitiveKind;
  if (k < 1 || k > 6) return;
  size_t n = g_draw.primitive.size();
  size_t count = 0;
  switch (k) {
    case 1: count = n; break;
    case 2: count = n / 2; break;
    case 3: count = n >= 1 ? n - 1 : 0; break;
    case 4: count = n / 3; break;
    default: count = n >= 2 ? n - 2 : 0; break;
  }
  if (count < 1) return;
  DrawPrimitive(PrimitiveKind(k), DeviceTextureOf(g_draw.primitiveTexture), g_draw.primitive.data(), n);
}
