/*
 * Builds textures for backgrounds, sprites, fonts and also particle shapes; without game data
 * nothing is built, and sprite indexes that yield null are skipped.
 */
#include "graphics/resource_textures.h"

#include "gamedata/game_data.h"
#include "gamedata/sprite.h"
#include "graphics/backgrounds.h"
#include "graphics/fonts.h"
#include "graphics/particle_shapes.h"
#include "graphics/sprites.h"

void PrepareResourceTextures() {
  CGameData* data = GameData();
  if (!data) return;
  PrepareBackgroundTextures();
  for (size_t i = 0; i < data->sprites.Count(); ++i)
    if (CSprite* s = data->sprites.Get(int64_t(i))) CreateSpriteTextures(*s);
  PrepareFontTextures();
  PrepareParticleShapeTextures();
}

