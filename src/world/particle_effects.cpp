/*
 * Builds the ready-made effects out of ordinary particle systems and types. CreateEffect makes
 * sure that the two shared systems and the table of types exist, works out a speed factor and
 * hands over to the builder for the kind. Each builder resets its types, fills them in for the
 * size and factor, then creates the particles. The system and type numbers live in
 * WorldState().effects, so they last between calls until ResetParticleEffects drops them.
 */
#include "world/particle_effects.h"

#include <cmath>

#include "base/random.h"
#include "world/game_globals.h"
#include "world/game_world.h"
#include "world/particle_systems.h"
#include "world/room_state.h"
#include "world/world_state.h"

namespace {

constexpr int kSizes = kEffectSizes;
// The type table is indexed directly by effect kind, so its dimension has to follow the enum.
static_assert(kEffectKindCount == kEffectKinds);
enum EShape : int32_t { kLine = 3, kStar = 4, kRing = 6, kFlare = 8, kSpark = 9, kExplosion = 10, kSnow = 13 };


// Takes the index by reference and writes the new number back to the world state. A system that no
// longer exists is made again on the next effect; the depth is set only at creation.
int32_t EnsureSystem(int32_t& index, double depth) {
  if (!ParticleSystem(index)) {
    index = CreateParticleSystem();
    ParticleSystem(index)->depth = depth;
  }
  return index;
}

// Until typesMade is set the stored numbers mean nothing, so every slot gets a new type even if
// its number happens to name an existing one. Later calls replace only the types that have gone.
void EnsureTypes() {
  for (auto& kind : WorldState().effects.types)
    for (auto& size : kind)
      for (int32_t& t : size)
        if (!WorldState().effects.typesMade || !ParticleType(t)) t = CreateParticleType();
  WorldState().effects.typesMade = true;
}

// The type of the row, with every field back to its default.
RParticleType& Fresh(int32_t kind, int size, int which) {
  // Dereferenced unchecked, so EnsureTypes must have run first.
  RParticleType& t = *ParticleType(WorldState().effects.types[kind][size][which]);
  t = RParticleType{};
  // The reset above overwrites this flag too, so it has to be set again.
  t.exists = true;
  return t;
}

// A straight fade, with the middle at the average: 0.6 to 0 passes through 0.3.
void Alpha2(RParticleType& t, double a1, double a2) {
  t.alphaStart = a1;
  t.alphaMiddle = (a1 + a2) / 2;
  t.alphaEnd = a2;
}

// Lifetimes count steps, so they are divided by f while speeds are multiplied by it. At f = 0.5 a
// life of 10 becomes 20 steps at half the speed, covering the same distance.
void Life(RParticleType& t, double min, double max, double f) {
  t.lifeMin = int32_t(std::nearbyint(min / f));
  t.lifeMax = int32_t(std::nearbyint(max / f));
}

// All three values must have the same type for T to be deduced, hence 2.0 and not 2 beside other
// doubles.
template <class T>
T BySize(int size, T small, T medium, T large) {
  return size == 0 ? small : size == 2 ? large : medium;
}

int32_t TypeOf(int32_t kind, int size, int which) { return WorldState().effects.types[kind][size][which]; }

// Two layers: 20 particles thrown out in all directions in the given colour, and a single
// motionless one in colour 0 that grows twice as fast.
void Explosion(int32_t ps, double x, double y, int size, int32_t colour, double f) {
  RParticleType& a = Fresh(ef_explosion, size, 0);
  a.shape = kExplosion;
  a.sizeMin = a.sizeMax = BySize(size, 0.1, 0.3, 0.4);
  a.sizeIncr = BySize(size, 0.05, 0.1, 0.2) * f;
  a.angMin = 0, a.angMax = 360;
  a.dirMin = 0, a.dirMax = 360;
  a.speedMin = a.speedMax = BySize(size, 2.0, 4.0, 7.0) * f;
  a.speedIncr = BySize(size, -0.1, -0.18, -0.2) * f;
  Alpha2(a, 0.6, 0);
  Life(a, BySize(size, 10, 12, 15), BySize(size, 15, 17, 20), f);
  RParticleType& b = Fresh(ef_explosion, size, 1);
  b.shape = kExplosion;
  b.sizeMin = b.sizeMax = BySize(size, 0.1, 0.3, 0.4);
  b.sizeIncr = BySize(size, 0.1, 0.2, 0.4) * f;
  b.angMin = 0, b.angMax = 360;
  Alpha2(b, 0.8, 0);
  Life(b, BySize(size, 15, 17, 20), BySize(size, 15, 17, 20), f);
  CreateParticlesColour(ps, x, y, TypeOf(ef_explosion, size, 0), colour, 20);
  CreateParticlesColour(ps, x, y, TypeOf(ef_explosion, size, 1), 0, 1);
}

// Starts at size 0 and gets its extent from growth alone. The ellipse is the same shape at half
// height, with faster growth to match.
void Ring(int32_t ps, int32_t kind, double x, double y, int size, int32_t colour, double f) {
  RParticleType& t = Fresh(kind, size, 0);
  t.shape = kRing;
  Alpha2(t, 1, 0);
  t.sizeMin = t.sizeMax = 0;
  if (kind == ef_ring) {
    t.sizeIncr = BySize(size, 0.15, 0.25, 0.4) * f;
  } else {
    t.sizeIncr = BySize(size, 0.2, 0.35, 0.6) * f;
    t.xscale = 1, t.yscale = 0.5;
  }
  Life(t, BySize(size, 10, 13, 18), BySize(size, 12, 15, 20), f);
  CreateParticlesColour(ps, x, y, TypeOf(kind, size, 0), colour, 1);
}

// Sparks leave in every direction at varied speeds, and gravity at 270 degrees pulls them down.
// The size sets their number as well as their speed and life.
void Firework(int32_t ps, double x, double y, int size, int32_t colour, double f) {
  RParticleType& t = Fresh(ef_firework, size, 0);
  t.shape = kFlare;
  t.sizeMin = 0.1, t.sizeMax = 0.2;
  t.speedMin = 0.5 * f, t.speedMax = BySize(size, 3.0, 6.0, 8.0) * f;
  t.dirMin = 0, t.dirMax = 360;
  Alpha2(t, 1, 0.4);
  Life(t, BySize(size, 15, 20, 30), BySize(size, 25, 30, 40), f);
  t.gravity = BySize(size, 0.1, 0.15, 0.17) * f;
  t.gravityDir = 270;
  CreateParticlesColour(ps, x, y, TypeOf(ef_firework, size, 0), colour, BySize(size, 75, 150, 250));
}

void Smoke(int32_t ps, int32_t kind, double x, double y, int size, int32_t colour, double f) {
  RParticleType& t = Fresh(kind, size, 0);
  t.shape = kExplosion;
  t.sizeMin = BySize(size, 0.2, 0.4, 0.4), t.sizeMax = BySize(size, 0.4, 0.7, 1.0);
  t.sizeIncr = -0.01 * f;
  Alpha2(t, 0.4, 0);
  double life = BySize(size, 25, 30, 50);
  Life(t, life, life, f);
  // The only difference between the two smokes: this one rises, the other stays where it was made.
  if (kind == ef_smokeup) {
    t.speedMin = BySize(size, 3, 5, 6) * f, t.speedMax = BySize(size, 4, 6, 7) * f;
    t.dirMin = t.dirMax = 90;
  }
  // Scatters n separate puffs over a square around the point. For the small size r is 5, so each
  // starts at x - 5 plus RandomInt(10), and likewise for y.
  int r = BySize(size, 5, 15, 30), n = BySize(size, 6, 11, 16);
  for (int k = 0; k < n; ++k) {
    double px = x - r + double(RandomInt(2 * r));
    double py = y - r + double(RandomInt(2 * r));
    CreateParticlesColour(ps, px, py, TypeOf(kind, size, 0), colour, 1);
  }
}

// One particle for all three kinds, which differ in shape and, for the star, in the upper size
// limit.
void Star(int32_t ps, int32_t kind, double x, double y, int size, int32_t colour, double f) {
  RParticleType& t = Fresh(kind, size, 0);
  t.shape = kind == ef_star ? kStar : kind == ef_spark ? kSpark : kFlare;
  t.sizeMin = BySize(size, 0.4, 0.75, 1.2);
  // The small star's range is 0.4 to 0.3, which the range rule makes 0.4.
  t.sizeMax = kind == ef_star ? BySize(size, 0.3, 0.75, 1.2) : t.sizeMin;
  t.sizeIncr = BySize(size, -0.02, -0.03, -0.04) * f;
  t.angMin = 0, t.angMax = 360;
  double life = BySize(size, 20, 25, 30);
  Life(t, life, life, f);
  CreateParticlesColour(ps, x, y, TypeOf(kind, size, 0), colour, 1);
}

void Cloud(int32_t ps, double x, double y, int size, int32_t colour, double f) {
  RParticleType& t = Fresh(ef_cloud, size, 0);
  t.shape = kExplosion;
  t.sizeMin = t.sizeMax = BySize(size, 2, 4, 8);
  t.xscale = 1, t.yscale = 0.5;
  // Set by hand because the cloud fades in and out again; Alpha2 would put the middle at 0.
  t.alphaStart = 0, t.alphaMiddle = 0.3, t.alphaEnd = 0;
  Life(t, 100, 100, f);
  CreateParticlesColour(ps, x, y, TypeOf(ef_cloud, size, 0), colour, 1);
}

// Rain and snow fall from above the room's top edge across 1.2 room widths,
// wherever the effect was asked for.
void Weather(int32_t ps, int32_t kind, int size, int32_t colour, double f) {
  // Without a room both measures are 0, and so is the lifetime computed from them.
  CRoomState* room = CurrentRoom();
  double width = room ? room->room.width : 0, height = room ? room->room.height : 0;
  RParticleType& t = Fresh(kind, size, 0);
  int n;
  double left;
  if (kind == ef_rain) {
    t.shape = kLine;
    t.sizeMin = 0.2, t.sizeMax = 0.3;
    t.angMin = t.angMax = 0;
    t.angRelative = true;
    t.speedMin = t.speedMax = 7 * f;
    t.dirMin = t.dirMax = 260;
    t.alphaStart = t.alphaMiddle = t.alphaEnd = 0.4;
    // Long enough to cross the room: at height 480 and f = 1 this is 96 steps, which at speed 7
    // makes 672 pixels. As f slows the speed and lengthens the life alike, the distance holds in
    // faster rooms.
    t.lifeMin = t.lifeMax = int32_t(std::nearbyint(height * 0.2 / f));
    n = BySize(size, 2, 5, 9);
    // Direction 260 drifts to the left, so the extra fifth of the width lies entirely beyond the
    // right edge. Snow drifts both ways and starts 60 pixels left of the room.
    left = 0;
  } else {
    t.shape = kSnow;
    t.sizeMin = 0.1, t.sizeMax = 0.25;
    t.alphaStart = t.alphaMiddle = t.alphaEnd = 0.6;
    t.angMin = 0, t.angMax = 360;
    t.speedMin = 2.5 * f, t.speedMax = 3 * f;
    t.dirMin = 240, t.dirMax = 300;
    t.dirWiggle = 20;
    t.lifeMin = t.lifeMax = int32_t(std::nearbyint(height * 0.5 / f));
    n = BySize(size, 1, 3, 7);
    left = -60;
  }
  for (int k = 0; k < n; ++k) {
    double px = RandomReal() * 1.2 * width + left;
    double py = double(RandomInt(20)) - 30;
    CreateParticlesColour(ps, px, py, TypeOf(kind, size, 0), colour, 1);
  }
}

}  // namespace

// At room speed 60 and 58 fps the ratio is about 1.03, so the room speed counts and gives 0.5. At
// 40 fps the ratio is 1.5, the game is lagging, and 30 / 40 gives 0.75. The first test also rules
// out a division by zero.
double EffectSpeedFactor(int32_t roomSpeed, int32_t fps) {
  if (roomSpeed <= 30 || fps <= 30) return 1;
  if (double(roomSpeed) / fps < 1.2) return 30.0 / roomSpeed;
  return 30.0 / fps;
}

void CreateEffect(bool above, int32_t kind, double x, double y, int32_t size, int32_t colour) {
  // Systems and types are made before the kind is checked, so even an unknown kind leaves them in
  // place. The larger depth is the one drawn behind.
  EnsureSystem(WorldState().effects.below, 100000);
  EnsureSystem(WorldState().effects.above, -100000);
  EnsureTypes();
  // Protects the type table from a bad index, and leaves only rain and snow for the default case
  // below.
  if (kind < 0 || kind >= kEffectKinds) return;
  int32_t ps = above ? WorldState().effects.above : WorldState().effects.below;
  CRoomState* room = CurrentRoom();
  double f = EffectSpeedFactor(room ? room->room.speed : 30, Globals().fps);
  // Folds every other size into 1, so that s can index the type table.
  int s = size == 0 ? 0 : size == 2 ? 2 : 1;
  switch (kind) {
    case ef_explosion: Explosion(ps, x, y, s, colour, f); break;
    case ef_ring:
    case ef_ellipse: Ring(ps, kind, x, y, s, colour, f); break;
    case ef_firework: Firework(ps, x, y, s, colour, f); break;
    case ef_smoke:
    case ef_smokeup: Smoke(ps, kind, x, y, s, colour, f); break;
    case ef_star:
    case ef_spark:
    case ef_flare: Star(ps, kind, x, y, s, colour, f); break;
    case ef_cloud: Cloud(ps, x, y, s, colour, f); break;
    default: Weather(ps, kind, s, colour, f); break;
  }
}

void ClearEffects() {
  ClearParticles(WorldState().effects.below);
  ClearParticles(WorldState().effects.above);
}

// Only the recorded numbers are dropped, and nothing is destroyed here; the next CreateEffect
// makes new systems and types.
void ResetParticleEffects() { WorldState().effects = REffectState{}; }

int32_t EffectSystem(bool above) { return above ? WorldState().effects.above : WorldState().effects.below; }

namespace {

// Anything that isn't a real number, such as a string, counts as 0.
double Num(const RValue& v) { return v.Kind() == VALUE_REAL ? v.real : 0.0; }
// Clamps where a cast would wrap: 4294967296 as a kind would otherwise become 0 and show an
// explosion, but stays out of range this way.
int32_t Int(const RValue& v) {
  int64_t i = RoundToInteger(Num(v));
  return i < INT32_MIN ? INT32_MIN : i > INT32_MAX ? INT32_MAX : int32_t(i);
}

VQ_HANDLER(F_effect_create_below) {
  CreateEffect(false, Int(args[0]), Num(args[1]), Num(args[2]), Int(args[3]), RoundToInt32(Num(args[4])));
}
VQ_HANDLER(F_effect_create_above) {
  CreateEffect(true, Int(args[0]), Num(args[1]), Num(args[2]), Int(args[3]), RoundToInt32(Num(args[4])));
}
VQ_HANDLER(F_effect_clear) { ClearEffects(); }

const RFunctionEntry kEffectFunctions[] = {
    {"effect_create_below", F_effect_create_below, 5},
    {"effect_create_above", F_effect_create_above, 5},
    {"effect_clear", F_effect_clear, 0},
};

}  // namespace

std::span<const RFunctionEntry> EffectFunctions() { return kEffectFunctions; }
