/*
 * Owns the rules for slots, random values and new particles that the script functions and the
 * update build on. Types and systems live in vectors where an index is a script's handle, so
 * destroying one resets its slot and a later create reuses it. Creation runs from an index lookup
 * through MakeParticle, which draws a particle's values from its type, to the end of the system's
 * list, up to a fixed limit. The last functions choose which systems update by themselves and in
 * which depth order they are drawn.
 */
#include "world/particle_systems.h"

#include <algorithm>
#include <cmath>

#include "base/colour.h"
#include "base/random.h"

namespace {

// Growing the table may move it, so pointers from earlier lookups must not be used after a create.
template <class T>
int32_t FirstFreeSlot(std::vector<T>& table) {
  for (size_t i = 0; i < table.size(); ++i)
    if (!table[i].exists) return int32_t(i);
  table.emplace_back();
  return int32_t(table.size() - 1);
}

// Keeps the low 32 bits, so 4294967295 becomes -1 instead of overflowing the conversion.
int32_t RoundColour(double c) { return int32_t(uint32_t(uint64_t(int64_t(std::nearbyint(c))))); }
int32_t RoundChannel(double c) { return int32_t(std::nearbyint(c)); }

// A particle's colour when it is new (or has no life to measure by).
int32_t StartColour(const RParticleType& t) {
  const double* c = t.colour;
  switch (t.colourKind) {
    case 3: {
      int32_t r = RoundChannel(RandomInRange(c[0], c[1]));
      int32_t g = RoundChannel(RandomInRange(c[2], c[3]));
      int32_t b = RoundChannel(RandomInRange(c[4], c[5]));
      // Red is the lowest part: 255, 128, 0 gives 255 + 256 * 128 = 33023. The 64-bit sum keeps
      // large channel values from overflowing before the cast.
      return int32_t(int64_t(r) + 256 * int64_t(g) + 65536 * int64_t(b));
    }
    case 4: {
      double h = std::nearbyint(RandomInRange(c[0], c[1]));
      double s = std::nearbyint(RandomInRange(c[2], c[3]));
      double v = std::nearbyint(RandomInRange(c[4], c[5]));
      return MakeColourHSV(h, s, v);
    }
    case 5: return MergeColour(RoundColour(c[0]), RoundColour(c[1]), RandomReal());
    // Kinds 1 and 2 also start at their first colour; ParticleColour fades them from there.
    default: return RoundColour(c[0]);
  }
}

// Only tells whether there is room for one more particle; it allocates nothing.
bool Reserve(const RParticleSystem& ps) { return ps.particles.size() < kMaxParticlesPerSystem; }

}  // namespace


void ResetParticles() { Particles() = RParticleState{}; }

RParticleType* ParticleType(int64_t index) {
  auto& t = Particles().types;
  if (index < 0 || uint64_t(index) >= t.size() || !t[size_t(index)].exists) return nullptr;
  return &t[size_t(index)];
}

RParticleSystem* ParticleSystem(int64_t index) {
  auto& s = Particles().systems;
  if (index < 0 || uint64_t(index) >= s.size() || !s[size_t(index)].exists) return nullptr;
  return &s[size_t(index)];
}

int32_t CreateParticleType() {
  int32_t i = FirstFreeSlot(Particles().types);
  Particles().types[size_t(i)] = RParticleType{};
  Particles().types[size_t(i)].exists = true;
  return i;
}

void DestroyParticleType(int64_t index) {
  RParticleType* t = ParticleType(index);
  if (!t) return;
  *t = RParticleType{};
  // Particles of a freed type would read whatever takes the slot next.
  for (RParticleSystem& ps : Particles().systems)
    std::erase_if(ps.particles, [&](const RParticle& p) { return p.type == index; });
}

int32_t CreateParticleSystem() {
  int32_t i = FirstFreeSlot(Particles().systems);
  Particles().systems[size_t(i)] = RParticleSystem{};
  Particles().systems[size_t(i)].exists = true;
  return i;
}

void DestroyParticleSystem(int64_t index) {
  // Resetting the slot drops its particles and members but leaves the indexes of other systems
  // unchanged.
  if (RParticleSystem* ps = ParticleSystem(index)) *ps = RParticleSystem{};
}

void ClearParticleSystem(RParticleSystem& ps) {
  ps = RParticleSystem{};
  ps.exists = true;
}

double RandomInRange(double min, double max, int32_t distribution) {
  // Written as a negation so that NaN limits also end here, along with equal or reversed ones. No
  // random number is used up in this case.
  if (!(max > min)) return min;
  if (distribution != 1 && distribution != 2) return min + RandomReal() * (max - min);
  double g;
  do {
    // Picks g between -3 and 3 and keeps it with chance exp(-g * g / 2): near 0 almost always, at
    // 2 about 0.135. Rejected values are drawn again.
    g = (RandomReal() - 0.5) * 6;
  } while (!(RandomReal() < std::exp(-g * g * 0.5)));
  if (distribution == 1) return min + (max - min) * (g + 3) / 6;
  // Moves the lower half past the upper one, so values near 0 land at both ends of the range: 0.5
  // maps to 0.08 of it, and -0.5 becomes 5.5, or 0.92.
  if (g < 0) g += 6;
  return min + (max - min) * g / 6;
}

int64_t ChanceNumber(int64_t n) {
  if (n >= 0) return n;
  // The limit also keeps -n from overflowing for the smallest 64-bit value. For n = -4 the odds
  // are 4.
  int64_t odds = n < -(int64_t(1) << 31) ? int64_t(1) << 31 : -n;
  return RandomInt(odds) == 0 ? 1 : 0;
}

RParticle MakeParticle(const RParticleType& t, int32_t type, double x, double y) {
  RParticle p;
  p.alive = true;
  p.type = type;
  p.age = 0;
  p.x = p.xprevious = x;
  p.y = p.yprevious = y;
  // The draws from here on follow a fixed order; moving one changes which random numbers the later
  // fields get.
  p.speed = RandomInRange(t.speedMin, t.speedMax);
  p.direction = RandomInRange(t.dirMin, t.dirMax);
  p.orientation = RandomInRange(t.angMin, t.angMax);
  p.life = int32_t(std::nearbyint(RandomInRange(t.lifeMin, t.lifeMax)));
  p.colour = StartColour(t);
  p.alpha = t.alphaStart;
  p.size = RandomInRange(t.sizeMin, t.sizeMax);
  p.imageBase = t.randomImage ? int32_t(RandomInt(10000)) : 0;
  p.phase = int32_t(RandomInt(100000));
  // NaN differs from every direction, so the first move is sure to compute the cosine and sine.
  p.trigDirection = std::nan("");
  p.trigCos = p.trigSin = 0;
  return p;
}

int32_t ParticleColour(const RParticleType& t, const RParticle& p) {
  if (p.age < 1 || p.life < 1) return StartColour(t);
  double age = p.age, life = p.life;
  if (t.colourKind == 1) return MergeColour(RoundColour(t.colour[0]), RoundColour(t.colour[1]), std::min(age / life, 1.0));
  if (t.colourKind == 2) {
    // Runs from 0 to 2 over the life. With life 100, age 25 gives 0.5, halfway from the first
    // colour to the second, and age 75 gives 1.5, halfway from the second to the third.
    double s = std::min(2 * age / life, 2.0);
    if (s >= 1) return MergeColour(RoundColour(t.colour[1]), RoundColour(t.colour[2]), s - 1);
    return MergeColour(RoundColour(t.colour[0]), RoundColour(t.colour[1]), s);
  }
  // Other kinds keep the colour set at creation, so one given by CreateParticlesColour lasts,
  // while kinds 1 and 2 replace it at the next update.
  return p.colour;
}

void CreateParticles(int64_t system, double x, double y, int64_t type, int64_t n) {
  RParticleSystem* ps = ParticleSystem(system);
  const RParticleType* t = ParticleType(type);
  if (!ps || !t) return;
  // Room is tested before each particle, so a huge n ends at the limit. Adding particles does not
  // touch the types, so t stays valid.
  for (int64_t k = 0; k < n && Reserve(*ps); ++k) ps->particles.push_back(MakeParticle(*t, int32_t(type), x, y));
}

void CreateParticlesColour(int64_t system, double x, double y, int64_t type, int32_t colour, int64_t n) {
  RParticleSystem* ps = ParticleSystem(system);
  const RParticleType* t = ParticleType(type);
  if (!ps || !t) return;
  for (int64_t k = 0; k < n && Reserve(*ps); ++k) {
    ps->particles.push_back(MakeParticle(*t, int32_t(type), x, y));
    ps->particles.back().colour = colour;
  }
}

void ClearParticles(int64_t system) {
  if (RParticleSystem* ps = ParticleSystem(system)) ps->particles.clear();
}

void BurstEmitter(RParticleSystem& ps, const REmitter& e, int64_t type, int64_t n) {
  if (!e.exists) return;
  // The chance is settled once for the whole burst, before the type is looked up.
  n = ChanceNumber(n);
  const RParticleType* t = ParticleType(type);
  if (n < 1 || !t) return;
  for (int64_t k = 0; k < n && Reserve(ps); ++k) {
    double gx, gy;
    // Works in a unit square that is scaled to the region afterwards. Points outside an ellipse or
    // diamond are drawn again: (0.1, 0.1) gives 0.32, above 0.25, and misses the ellipse.
    for (;;) {
      gx = RandomInRange(0, 1, e.distribution);
      gy = RandomInRange(0, 1, e.distribution);
      // Only one coordinate keeps the inverse-gaussian spread, or the
      // particles would gather in the corners.
      if (e.distribution == 2 && e.shape != kRegionLine) {
        if (RandomReal() >= 0.5) gy = RandomReal();
        else gx = RandomReal();
      }
      if (e.shape == kRegionEllipse && (gx - 0.5) * (gx - 0.5) + (gy - 0.5) * (gy - 0.5) > 0.25) continue;
      if (e.shape == kRegionDiamond && std::abs(gx - 0.5) + std::abs(gy - 0.5) > 0.5) continue;
      // One shared coordinate puts the particles on the diagonal from (xmin, ymin) to (xmax,
      // ymax).
      if (e.shape == kRegionLine) gy = gx;
      break;
    }
    ps.particles.push_back(
        MakeParticle(*t, int32_t(type), e.xmin + gx * (e.xmax - e.xmin), e.ymin + gy * (e.ymax - e.ymin)));
  }
}

void UpdateAutomaticSystems() {
  auto& systems = Particles().systems;
  for (size_t i = 0; i < systems.size(); ++i)
    if (systems[i].exists && systems[i].automaticUpdate) UpdateParticleSystem(systems[i]);
}

// NaN depths are left out because a NaN taken as best would win every later comparison.
double HighestDrawDepth() {
  double best = kNoParticleDepth;
  for (const RParticleSystem& ps : Particles().systems)
    if (ps.exists && ps.automaticDraw && !std::isnan(ps.depth) && (best == kNoParticleDepth || ps.depth > best)) best = ps.depth;
  return best;
}

// The strict comparison makes repeated calls step downwards, and it also drops NaN depths.
double NextDrawDepthBelow(double d) {
  double best = kNoParticleDepth;
  for (const RParticleSystem& ps : Particles().systems)
    if (ps.exists && ps.automaticDraw && ps.depth < d && (best == kNoParticleDepth || ps.depth > best))
      best = ps.depth;
  return best;
}

// The pointers lead into the systems vector, so creating a system may invalidate them.
std::vector<RParticleSystem*> SystemsAtDepth(double d) {
  std::vector<RParticleSystem*> out;
  for (RParticleSystem& ps : Particles().systems)
    if (ps.exists && ps.automaticDraw && std::abs(ps.depth - d) < 0.01) out.push_back(&ps);
  return out;
}
