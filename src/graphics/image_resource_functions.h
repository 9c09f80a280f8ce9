// The game functions that inspect, make, copy and delete sprites and
// backgrounds while the game runs; every changed resource gets its
// textures made again.
#pragma once

#include <span>

struct RFunctionEntry;

std::span<const RFunctionEntry> SpriteResourceFunctions();
std::span<const RFunctionEntry> BackgroundResourceFunctions();
// Sprites and backgrounds made from the screen and from surfaces.
std::span<const RFunctionEntry> ImageGrabFunctions();
// sprite_save, sprite_save_strip and background_save.
std::span<const RFunctionEntry> ImageSaveFunctions();
