#include "graphics/particle_shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "graphics/graphics_state.h"
#include "graphics/textures.h"

namespace {

constexpr int kShapes = kParticleShapes;
constexpr double kPi = 3.14159265358979323846;

// Coverage functions take the offset (dx, dy) from the centre of texel 32,
// 32, where the particle's position lands, and give the alpha in [0, 1].
using Coverage = std::function<double(double dx, double dy)>;

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// A soft edge: 1 inside, 0 beyond `width` pixels outside.
double Edge(double outside, double width) { return Clamp01(0.5 - outside / width); }

// Hard-edged shapes: the share of 4 x 4 samples per texel that fall inside.
Coverage Sampled(std::function<bool(double, double)> inside) {
  return [inside](double dx, double dy) {
    int n = 0;
    for (int sy = 0; sy < 4; ++sy)
      for (int sx = 0; sx < 4; ++sx)
        if (inside(dx + (sx - 1.5) / 4, dy + (sy - 1.5) / 4)) ++n;
    return n / 16.0;
  };
}

// Smooth value noise in [0, 1) on a grid of `cell` pixels, fixed for ever.
double Noise(double x, double y, double cell, uint32_t salt) {
  auto hash = [salt](int ix, int iy) {
    uint32_t h = uint32_t(ix) * 374761393u + uint32_t(iy) * 668265263u + salt * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return double((h ^ (h >> 16)) & 0xFFFF) / 65536.0;
  };
  double fx = x / cell, fy = y / cell;
  int ix = int(std::floor(fx)), iy = int(std::floor(fy));
  double tx = fx - ix, ty = fy - iy;
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  double a = hash(ix, iy), b = hash(ix + 1, iy), c = hash(ix, iy + 1), d = hash(ix + 1, iy + 1);
  return (a * (1 - tx) + b * tx) * (1 - ty) + (c * (1 - tx) + d * tx) * ty;
}

// Distance from (px, py) to the segment (ax, ay)-(bx, by).
double SegmentDistance(double px, double py, double ax, double ay, double bx, double by) {
  double vx = bx - ax, vy = by - ay;
  double t = Clamp01(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy));
  return std::hypot(px - ax - t * vx, py - ay - t * vy);
}

bool InStar(double x, double y) {
  // Five points, one straight up; the inner corners at 0.4 of the radius.
  std::array<double, 20> p;
  for (int i = 0; i < 10; ++i) {
    double r = i % 2 ? 12.0 : 30.0, a = kPi / 2 + i * kPi / 5;
    p[size_t(2 * i)] = r * std::cos(a);
    p[size_t(2 * i + 1)] = -r * std::sin(a);
  }
  bool in = false;
  for (int i = 0, j = 9; i < 10; j = i++) {
    double xi = p[size_t(2 * i)], yi = p[size_t(2 * i + 1)], xj = p[size_t(2 * j)], yj = p[size_t(2 * j + 1)];
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
  }
  return in;
}

double Snowflake(double dx, double dy) {
  double d = 1e9;
  for (int arm = 0; arm < 6; ++arm) {
    double a = arm * kPi / 3, c = std::cos(a), s = std::sin(a);
    d = std::min(d, SegmentDistance(dx, dy, 0, 0, 28 * c, 28 * s));
    // Two twigs on each arm, pointing outwards.
    for (double at : {14.0, 21.0}) {
      double bx = at * c, by = at * s, len = at == 14.0 ? 8.0 : 5.0;
      for (double turn : {kPi / 4, -kPi / 4})
        d = std::min(d, SegmentDistance(dx, dy, bx, by, bx + len * std::cos(a + turn), by + len * std::sin(a + turn)));
    }
  }
  return Edge(d - 1.2, 1.0);
}

Coverage ShapeCoverage(int shape) {
  switch (shape) {
    case 0:  // pixel: a dot of 3 x 3
      return [](double dx, double dy) { return std::abs(dx) <= 1 && std::abs(dy) <= 1 ? 1.0 : 0.0; };
    case 1:  // disk
      return Sampled([](double x, double y) { return x * x + y * y <= 30.0 * 30.0; });
    case 2:  // square
      return [](double dx, double dy) { return std::abs(dx) <= 24 && std::abs(dy) <= 24 ? 1.0 : 0.0; };
    case 3:  // line: a horizontal bar with softened ends
      return [](double dx, double dy) { return std::abs(dy) <= 2 ? Clamp01((31 - std::abs(dx)) / 8) : 0.0; };
    case 4:  // star
      return Sampled(InStar);
    case 5:  // circle: a thin outline
      return Sampled([](double x, double y) { return std::abs(std::hypot(x, y) - 28) <= 1.5; });
    case 6:  // ring: a thick soft ring
      return [](double dx, double dy) {
        double r = std::hypot(dx, dy), k = (r - 22) / 5;
        return std::exp(-k * k) * Edge(r - 30, 2);
      };
    case 7:  // sphere: dense in the middle, thinning to the rim
      return [](double dx, double dy) {
        double q = 1 - (dx * dx + dy * dy) / (30.0 * 30.0);
        return q > 0 ? std::sqrt(q) : 0.0;
      };
    case 8:  // flare: a bright core in a wide glow
      return [](double dx, double dy) {
        double r = std::hypot(dx, dy);
        return Clamp01(std::exp(-(r / 6) * (r / 6)) + 0.45 * std::exp(-r / 10)) * Clamp01(1 - r / 31);
      };
    case 9:  // spark: four long rays and four short ones around a core
      return [](double dx, double dy) {
        double r = std::hypot(dx, dy), a = 0;
        auto ray = [&](double along, double across, double length) {
          if (along < 0) along = -along;
          return std::exp(-(across / 1.3) * (across / 1.3)) * Clamp01(1 - along / length);
        };
        a = std::max({ray(dx, dy, 31), ray(dy, dx, 31), ray((dx + dy) * 0.7071, (dx - dy) * 0.7071, 16),
                      ray((dx - dy) * 0.7071, (dx + dy) * 0.7071, 16)});
        return Clamp01(std::max(a, std::exp(-(r / 4) * (r / 4))));
      };
    case 10:  // explosion: a ragged ball of fire, dense inside
      return [](double dx, double dy) {
        double r = std::hypot(dx, dy), t = std::atan2(dy, dx);
        double rim = 23 + 4 * std::sin(5 * t + 1) + 2.5 * std::sin(9 * t + 2) + 1.5 * std::sin(13 * t + 4);
        double body = 0.7 + 0.3 * Noise(dx + 40, dy + 40, 6, 10);
        return Edge(r - rim, 7) * body;
      };
    case 11:  // cloud: overlapping puffs
      return [](double dx, double dy) {
        const double puffs[][3] = {{-11, 4, 13}, {8, 6, 13}, {0, -7, 14}, {17, -1, 10}, {-19, 9, 8}};
        double a = 0;
        for (const auto& p : puffs) a = std::max(a, Edge(std::hypot(dx - p[0], dy - p[1]) - p[2], 6));
        return a * (0.85 + 0.15 * Noise(dx + 40, dy + 40, 5, 11));
      };
    case 12:  // smoke: a thin, uneven haze
      return [](double dx, double dy) {
        double q = Clamp01(1 - std::hypot(dx, dy) / 30);
        return Clamp01(std::pow(q, 1.5) * (0.5 + 0.7 * Noise(dx + 40, dy + 40, 8, 12)));
      };
    default:  // snow
      return Snowflake;
  }
}

TBitmap32 Paint(int shape) {
  TBitmap32 b(kParticleShapeSize, kParticleShapeSize);
  Coverage cover = ShapeCoverage(shape);
  for (int y = 0; y < kParticleShapeSize; ++y)
    for (int x = 0; x < kParticleShapeSize; ++x) {
      double a = Clamp01(cover(x - kParticleShapeOrigin, y - kParticleShapeOrigin));
      b.SetPixel(x, y, (uint32_t(std::lround(a * 255)) << 24) | 0x00FFFFFFu);
    }
  return b;
}

}  // namespace

const TBitmap32& ParticleShapeImage(int64_t shape) {
  static const std::array<TBitmap32, kShapes> images = [] {
    std::array<TBitmap32, kShapes> all;
    for (int i = 0; i < kShapes; ++i) all[size_t(i)] = Paint(i);
    return all;
  }();
  static const TBitmap32 none;
  return shape >= 0 && shape < kShapes ? images[size_t(shape)] : none;
}

void PrepareParticleShapeTextures() {
  Graphics().particleShapes.generation = TextureListGeneration();
  for (int i = 0; i < kShapes; ++i) Graphics().particleShapes.ids[i] = TextureFromBitmap(&ParticleShapeImage(i));
}

int32_t ParticleShapeTexture(int64_t shape) {
  if (shape < 0 || shape >= kShapes) return -1;
  if (Graphics().particleShapes.generation != TextureListGeneration()) PrepareParticleShapeTextures();
  return Graphics().particleShapes.ids[shape];
}
