// The game functions that inspect, make, copy and delete sprites and
// backgrounds while the game runs; every changed resource gets its
// textures made again.
#pragma once

#include <span>

struct RFunctionEntry;

std::span<const RFunctionEntry> SpriteResourceFunctions();
std::span<const RFunctionEntry> BackgroundResourceFunctions();
