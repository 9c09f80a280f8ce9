// Particle systems: the particle types and systems of a running game, the
// members that act on a system's particles (emitters, attractors,
// destroyers, deflectors, changers), creating particles and one update of
// a system. Drawing lives with the graphics (graphics/particle_draw).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// How a particle looks, moves and changes over its life. The defaults are
// those of a new type and of part_type_clear.
struct RParticleType {
  bool exists = false;
  int32_t sprite = -1;  // drawn instead of the shape when it exists
  bool animated = true, stretch = false, randomImage = false;
  int32_t shape = 0;
  double sizeMin = 1, sizeMax = 1, sizeIncr = 0, sizeWiggle = 0;
  double xscale = 1, yscale = 1;
  int32_t lifeMin = 100, lifeMax = 100;
  int32_t deathType = 0, deathNumber = 0;
  int32_t stepType = 0, stepNumber = 0;
  double speedMin = 0, speedMax = 0, speedIncr = 0, speedWiggle = 0;
  double dirMin = 0, dirMax = 0, dirIncr = 0, dirWiggle = 0;
  double gravity = 0, gravityDir = 270;
  double angMin = 0, angMax = 0, angIncr = 0, angWiggle = 0;
  bool angRelative = false;
  // 0 one colour, 1 two, 2 three, 3 RGB ranges, 4 HSV ranges, 5 mix.
  int32_t colourKind = 0;
  double colour[6] = {16777215, 16777215, 16777215, 0, 0, 0};
  double alphaStart = 1, alphaMiddle = 1, alphaEnd = 1;
  bool additive = false;
};

// One live particle: plain values only, so that a system's list is one
// block that the update walks in order.
struct RParticle {
  double x, y, xprevious, yprevious;
  double speed, direction, orientation;
  double alpha, size;
  // The direction of the last step and its cosine and sine (NaN: none yet).
  double trigDirection, trigCos, trigSin;
  int32_t type, age, life, colour, imageBase;
  int32_t phase;  // 0..99999, fixed at creation: shifts the wiggle cycles
  bool alive;
};

struct REmitter {
  bool exists = false;
  int32_t number = 0;  // the stream: a burst in every update while not 0
  double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  int32_t distribution = 0, shape = 0;
  int32_t type = 0;  // the stream's type
};

struct RAttractor {
  bool exists = false;
  double x = 0, y = 0, force = 0, dist = 0;
  int32_t kind = 0;
  bool additive = true;
};

struct RDestroyer {
  bool exists = false;
  double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  int32_t shape = 0;
};

struct RDeflector {
  bool exists = false;
  double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  int32_t kind = 0;
  double friction = 0;
};

struct RChanger {
  bool exists = false;
  double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  int32_t shape = 0;
  int32_t type1 = -1, type2 = -1;
  int32_t kind = 0;
};

struct RParticleSystem {
  bool exists = false;
  std::vector<RParticle> particles;  // in creation order
  std::vector<REmitter> emitters;
  std::vector<RAttractor> attractors;
  std::vector<RDestroyer> destroyers;
  std::vector<RDeflector> deflectors;
  std::vector<RChanger> changers;
  bool oldToNew = true;
  double depth = 0, x = 0, y = 0;
  bool automaticUpdate = true, automaticDraw = true;
};

// Shapes of emitter, destroyer and changer regions.
enum EParticleRegion : int32_t { kRegionRectangle = 0, kRegionEllipse = 1, kRegionDiamond = 2, kRegionLine = 3 };
constexpr int32_t kParticleShapeCount = 14;
// A system never holds more live particles than this: a game whose step
// particles multiply without end, or that asks for a billion at once,
// stops gaining particles there instead of exhausting the memory.
constexpr size_t kMaxParticlesPerSystem = 1000000;
// No system to draw (room drawing's depth merge).
constexpr double kNoParticleDepth = -1e9;

struct RParticleState {
  std::vector<RParticleType> types;
  std::vector<RParticleSystem> systems;
};
RParticleState& Particles();
// Every type and system gone (a fresh run).
void ResetParticles();

// The type or system of an index; null when it does not exist.
RParticleType* ParticleType(int64_t index);
RParticleSystem* ParticleSystem(int64_t index);

int32_t CreateParticleType();
void DestroyParticleType(int64_t index);
int32_t CreateParticleSystem();
void DestroyParticleSystem(int64_t index);
// Every member, particle and setting back to the defaults.
void ClearParticleSystem(RParticleSystem& ps);

// A random value in (min, max) with a distribution: 0 (or any value other
// than 1 and 2) linear, 1 gaussian, 2 inverse gaussian.
double RandomInRange(double min, double max, int32_t distribution = 0);
// The number of particles a number asks for: a negative n means one
// particle with chance 1/|n|.
int64_t ChanceNumber(int64_t n);

// One new particle of an existing type at (x, y), not yet in any list.
RParticle MakeParticle(const RParticleType& t, int32_t type, double x, double y);
// The colour a particle of the type has at its age.
int32_t ParticleColour(const RParticleType& t, const RParticle& p);

// n particles of a type at (x, y); nothing for a missing system or type or
// n < 1. The chance rule is the caller's.
void CreateParticles(int64_t system, double x, double y, int64_t type, int64_t n);
// The same, each particle's colour set to `colour` after its creation.
void CreateParticlesColour(int64_t system, double x, double y, int64_t type, int32_t colour, int64_t n);
void ClearParticles(int64_t system);
// A burst of the emitter (with the chance rule on n).
void BurstEmitter(RParticleSystem& ps, const REmitter& e, int64_t type, int64_t n);

// One update of a system: ageing with step and death particles, motion
// with gravity, attractors and wiggles, deflectors, changers, destroyers,
// appearance, then the streams.
void UpdateParticleSystem(RParticleSystem& ps);
// The update of every system that updates automatically, in index order
// (once per step, by the game loop).
void UpdateAutomaticSystems();

// Room drawing's merge by depth, over existing systems with automatic
// drawing on: the highest depth, the highest strictly below d (both
// kNoParticleDepth when there is none) and the systems at d (within 0.01).
double HighestDrawDepth();
double NextDrawDepthBelow(double d);
std::vector<RParticleSystem*> SystemsAtDepth(double d);

// The wiggle of drawing and motion: a triangle wave between -1 and 1 over
// `period` steps at position `step` (4 * quarter == period).
inline double ParticleWave(int64_t step, int32_t quarter) {
  int64_t period = 4 * int64_t(quarter);
  int64_t a = step % period;
  if (a < 0) a += period;
  double w = double(a) / quarter;
  if (w > 2) w = 4 - w;
  return w - 1;
}
