// Drawing surfaces: render-target textures that games draw into and draw
// with. Ids are indexes; a new surface takes the first free entry.
#pragma once

#include <cstdint>
#include <optional>

#include "base/bitmap32.h"
#include "graphics/graphics_state.h"


int32_t SurfaceCreate(int w, int h);  // -1 when no render target can be made
void SurfaceFree(int32_t id);
bool SurfaceExists(int32_t id);
const RSurface* SurfaceInfo(int32_t id);
bool SurfaceSetTarget(int32_t id);
void SurfaceResetTarget();
int32_t SurfaceCurrentTarget();  // -1: the screen
// Frees every surface (device resets, a new game).
void FreeAllSurfaces();
// (x, y, w, h) of a surface, clipped; nothing when empty.
std::optional<TBitmap32> SurfaceGrab(int32_t id, int x, int y, int w, int h);
int32_t SurfacePixel(int32_t id, int x, int y);  // game colour; 0 outside
// Copies (xs, ys, ws, hs) of src to (x, y) of dest, clipped to both.
void SurfaceCopyPart(int32_t dest, int x, int y, int32_t src, int xs, int ys, int ws, int hs);
