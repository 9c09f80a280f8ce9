/*
 * Draws the particles of a system, offset by the system's position and in the order it asks for.
 * DrawParticleSystem carries one RLook through the whole list, so neighbouring particles of the
 * same type share a single lookup. DrawParticle then works out subimage, angle and size for the
 * particle's age and hands the result to DrawTextureExt.
 */
#include "graphics/particle_draw.h"

#include <cmath>

#include "gamedata/game_data.h"
#include "gamedata/sprite.h"
#include "graphics/particle_shapes.h"
#include "graphics/renderer.h"
#include "graphics/sprite_draw.h"
#include "graphics/textures.h"
#include "world/particle_functions.h"
#include "world/particle_systems.h"

namespace {

constexpr double kRadians = 3.14159265358979323846 / 180.0;

// What a type draws with, looked up once for a run of particles of the
// same type.
struct RLook {
  int32_t type = -1;
  const RParticleType* t = nullptr;
  const CSprite* sprite = nullptr;  // null: the shape
  int32_t shapeTexture = -1;
  double xorigin = 0, yorigin = 0;
};

bool LookUp(RLook& look, int32_t type) {
  // Failures are remembered too: t stays null, so a run of particles with an unknown type searches
  // once. A type of -1 matches the fresh RLook and fails without any search.
  if (look.type == type) return look.t != nullptr;
  look = RLook{};
  look.type = type;
  look.t = ParticleType(type);
  if (!look.t) return false;
  CGameData* data = GameData();
  look.sprite = data ? data->sprites.Get(look.t->sprite) : nullptr;
  if (look.sprite) {
    look.xorigin = look.sprite->originX, look.yorigin = look.sprite->originY;
  } else {
    look.shapeTexture = ParticleShapeTexture(look.t->shape);
    look.xorigin = look.yorigin = kParticleShapeOrigin;
  }
  return true;
}

void DrawParticle(const RParticle& p, const RLook& look, double ox, double oy) {
  const RParticleType& t = *look.t;
  int32_t tex = look.shapeTexture;
  if (look.sprite) {
    int64_t count = int64_t(look.sprite->images.size());
    // A sprite without subimages draws nothing; it doesn't fall back to the shape.
    if (count == 0) return;
    int64_t sub = p.imageBase;
    // Stretching spreads the subimages over the lifetime: with 4 of them, life 20 and age 10,
    // floor(4 * 10 / 20) adds 2. Otherwise the subimage moves on by one for each unit of age.
    if (t.animated) sub += t.stretch ? int64_t(std::floor(double(count) * p.age / p.life)) : p.age;
    tex = SpriteTexture(*look.sprite, sub);
  }
  if (tex < 0) return;
  double angle = p.orientation + (t.angRelative ? p.direction : 0);
  // Doubling the phase here, but not for the size below, shifts the two wiggles of a particle
  // against each other.
  if (t.angWiggle != 0) angle += ParticleWave(int64_t(p.age) + 2 * int64_t(p.phase), 4) * t.angWiggle;
  double s = p.size;
  if (t.sizeWiggle != 0) s += ParticleWave(int64_t(p.age) + p.phase, 4) * t.sizeWiggle;
  DrawTextureExt(tex, p.colour, look.xorigin, look.yorigin, p.x + ox, p.y + oy, s * t.xscale, s * t.yscale,
                 angle * kRadians, p.alpha);
}

VQ_HANDLER(F_part_system_drawit) {
  if (RParticleSystem* ps = ParticleSystem(particle_args::Int(args[0]))) DrawParticleSystem(*ps);
}

const RFunctionEntry kParticleDrawFunctions[] = {
    {"part_system_drawit", F_part_system_drawit, 1},
};

}  // namespace

void DrawParticleSystem(const RParticleSystem& ps) {
  bool interpolation = DeviceState().interpolation;
  SetInterpolation(true);
  // An additive particle switches to adding and back to normal blending;
  // runs of them switch once.
  bool adding = false;
  RLook look;
  auto draw = [&](const RParticle& p) {
    // DrawParticle divides by life, so a life below 1 must be turned away first.
    if (p.life < 1 || !LookUp(look, p.type)) return;
    if (look.t->additive != adding) {
      adding = look.t->additive;
      SetBlendMode(adding ? 1 : 0);
    }
    DrawParticle(p, look, ps.x, ps.y);
  };
  const std::vector<RParticle>& list = ps.particles;
  // Later drawings cover earlier ones, so the direction decides which end of the list lies on top.
  if (ps.oldToNew)
    for (const RParticle& p : list) draw(p);
  else
    for (auto it = list.rbegin(); it != list.rend(); ++it) draw(*it);
  if (adding) SetBlendMode(0);
  SetInterpolation(interpolation);
}

void DrawParticleSystemsAtDepth(double d) {
  for (RParticleSystem* ps : SystemsAtDepth(d)) DrawParticleSystem(*ps);
}

std::span<const RFunctionEntry> ParticleDrawFunctions() { return kParticleDrawFunctions; }
