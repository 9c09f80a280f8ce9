// One update of a particle system, pass by pass. Each pass over the members
// is skipped when the system has none of that kind.
#include <algorithm>
#include <cmath>

#include "world/particle_systems.h"

namespace {

constexpr double kRadians = 3.14159265358979323846 / 180.0;

void RemoveDead(std::vector<RParticle>& list) {
  std::erase_if(list, [](const RParticle& p) { return !p.alive; });
}

void CreateAt(RParticleSystem& ps, double x, double y, int32_t type, int64_t n) {
  const RParticleType* t = ParticleType(type);
  if (!t) return;
  for (int64_t k = 0; k < n && ps.particles.size() < kMaxParticlesPerSystem; ++k)
    ps.particles.push_back(MakeParticle(*t, type, x, y));
}

// The direction of a vector in [0, 360), y pointing down.
double DirectionOf(double hx, double hy) {
  double d = std::atan2(-hy, hx) / kRadians;
  if (d < 0) d += 360;
  if (d >= 360) d = 0;
  return d + 0.0;  // never -0
}

// Ageing, then motion. Particles at the end of their life die and leave
// their death particles; the others leave their step particles. New
// particles are not aged in this pass but move with the rest. Motion draws
// no random numbers, so ageing and moving one particle after the other
// gives the same result as two passes, for one walk over the list.
void AgeAndMove(RParticleSystem& ps) {
  const std::vector<RParticleType>& types = Particles().types;
  const bool attractors = !ps.attractors.empty();
  std::vector<RParticle>& list = ps.particles;
  const size_t aged = list.size();
  bool dead = false;
  for (size_t i = 0; i < list.size(); ++i) {
    if (i < aged) {
      RParticle& p = list[i];
      const RParticleType* t = ParticleType(p.type);
      p.age += 1;
      if (!t) {
        p.alive = false;
        dead = true;
        continue;
      }
      double x = p.x, y = p.y;  // `p` moves when the list grows
      if (p.age >= p.life) {
        p.alive = false;
        dead = true;
        int64_t n = ChanceNumber(t->deathNumber);
        if (n >= 1) CreateAt(ps, x, y, t->deathType, n);
        continue;
      }
      int64_t n = ChanceNumber(t->stepNumber);
      if (n >= 1) CreateAt(ps, x, y, t->stepType, n);
    }
    RParticle& p = list[i];
    const RParticleType& t = types[size_t(p.type)];
    p.xprevious = p.x;
    p.yprevious = p.y;
    p.speed += t.speedIncr;
    if (p.speed < 0) p.speed = 0;
    p.direction += t.dirIncr;
    p.orientation += t.angIncr;
    double ox = 0, oy = 0;
    if (t.gravity != 0 || attractors) {
      double hx = std::cos(p.direction * kRadians) * p.speed, hy = -std::sin(p.direction * kRadians) * p.speed;
      if (t.gravity != 0) {
        hx += std::cos(t.gravityDir * kRadians) * t.gravity;
        hy -= std::sin(t.gravityDir * kRadians) * t.gravity;
      }
      for (const RAttractor& a : ps.attractors) {
        if (!a.exists) continue;
        double dx = a.x - p.x, dy = a.y - p.y, r = std::hypot(dx, dy);
        if (!(r <= a.dist) || r == 0 || a.force == 0 || a.dist == 0) continue;
        double fx = a.force * dx / r, fy = a.force * dy / r;
        if (a.kind == 1 || a.kind == 2) {
          double k = (a.dist - r) / a.dist;
          if (a.kind == 2) k *= k;
          fx *= k;
          fy *= k;
        }
        if (a.additive) {
          hx += fx;
          hy += fy;
        } else {
          ox += fx;
          oy += fy;
        }
      }
      p.direction = DirectionOf(hx, hy);
      p.speed = std::hypot(hx, hy);
    }
    // The wiggles change this step's displacement only.
    double speed = p.speed, direction = p.direction;
    if (t.speedWiggle != 0) speed += ParticleWave(int64_t(p.age) + 4 * int64_t(p.phase), 5) * t.speedWiggle;
    if (t.dirWiggle != 0) direction += ParticleWave(int64_t(p.age) + 3 * int64_t(p.phase), 6) * t.dirWiggle;
    if (speed != 0) {
      // Most particles keep their direction: its cosine and sine are kept
      // until it changes.
      if (direction != p.trigDirection) {
        p.trigDirection = direction;
        p.trigCos = std::cos(direction * kRadians);
        p.trigSin = std::sin(direction * kRadians);
      }
      p.x += p.trigCos * speed;
      p.y -= p.trigSin * speed;
    }
    p.x += ox;
    p.y += oy;
  }
  if (dead) RemoveDead(list);
}

template <class Region>
bool InBox(const Region& r, const RParticle& p) {
  return p.x >= r.xmin && p.x <= r.xmax && p.y >= r.ymin && p.y <= r.ymax;
}

template <class Region>
bool Acts(const Region& r) {
  return r.exists && r.xmin < r.xmax && r.ymin < r.ymax;
}

// Whether a particle inside the region's box lies inside its shape; the
// line is the caller's to decide.
template <class Region>
bool InShape(const Region& r, const RParticle& p) {
  double nx = 2 * (p.x - (r.xmin + r.xmax) / 2) / (r.xmax - r.xmin);
  double ny = 2 * (p.y - (r.ymin + r.ymax) / 2) / (r.ymax - r.ymin);
  if (r.shape == kRegionEllipse) return nx * nx + ny * ny <= 1;
  if (r.shape == kRegionDiamond) return std::abs(nx) + std::abs(ny) <= 1;
  return true;
}

void Deflect(RParticleSystem& ps) {
  for (const RDeflector& d : ps.deflectors) {
    if (!Acts(d)) continue;
    for (RParticle& p : ps.particles) {
      if (!InBox(d, p)) continue;
      if (d.kind == 1) {
        p.direction = 180 - p.direction;
        if (p.direction < 0) p.direction += 360;
        p.x = p.xprevious - (p.x - p.xprevious);
      } else {
        p.direction = 360 - p.direction;
        p.y = p.yprevious - (p.y - p.yprevious);
      }
      p.speed -= d.friction;
      if (p.speed < 0) p.speed = 0;
    }
  }
}

void Change(RParticleSystem& ps) {
  for (const RChanger& c : ps.changers) {
    if (!Acts(c)) continue;
    const RParticleType* into = ParticleType(c.type2);
    if (!into) continue;
    for (RParticle& p : ps.particles) {
      if (p.type != c.type1 || !InBox(c, p) || !InShape(c, p)) continue;
      RParticle q = MakeParticle(*into, c.type2, p.x, p.y);
      if (c.kind == 0) {
        p = q;
        continue;
      }
      p.type = c.type2;
      if (c.kind == 1) {
        p.colour = q.colour;
        p.alpha = q.alpha;
        p.size = q.size;
        p.imageBase = q.imageBase;
        p.orientation = q.orientation;
      } else {
        p.speed = q.speed;
        p.direction = q.direction;
      }
    }
  }
}

void Destroy(RParticleSystem& ps) {
  bool dead = false;
  for (const RDestroyer& d : ps.destroyers) {
    if (!Acts(d) || d.shape == kRegionLine) continue;
    for (RParticle& p : ps.particles)
      if (p.alive && InBox(d, p) && InShape(d, p)) {
        p.alive = false;
        dead = true;
      }
  }
  if (dead) RemoveDead(ps.particles);
}

void Appear(RParticleSystem& ps) {
  const std::vector<RParticleType>& types = Particles().types;
  for (RParticle& p : ps.particles) {
    const RParticleType& t = types[size_t(p.type)];
    p.size += t.sizeIncr;
    if (p.size < 0) p.size = 0;
    p.colour = ParticleColour(t, p);
    double s = p.life < 1 ? 1.0 : 2.0 * p.age / p.life;
    p.alpha = s < 1 ? (1 - s) * t.alphaStart + s * t.alphaMiddle : (2 - s) * t.alphaMiddle + (s - 1) * t.alphaEnd;
  }
}

}  // namespace

void UpdateParticleSystem(RParticleSystem& ps) {
  AgeAndMove(ps);
  if (!ps.deflectors.empty()) Deflect(ps);
  if (!ps.changers.empty()) Change(ps);
  if (!ps.destroyers.empty()) Destroy(ps);
  Appear(ps);
  for (size_t i = 0; i < ps.emitters.size(); ++i) {
    const REmitter e = ps.emitters[i];
    if (e.exists && e.number != 0) BurstEmitter(ps, e, e.type, e.number);
  }
}
