// SHARED INTERFACE: the game's texture list. Sprites (one texture per
// subimage), backgrounds, font glyph sheets and drawing surfaces all live
// here, addressed by texture id (an index; -1 is "no texture"). Freed ids
// are reused lowest first. The list is emptied when the device is created;
// ordinary textures survive device resets, render targets (surfaces) do not.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/graphics_state.h"
#include "platform/device.h"

class TBitmap32;


// Texture sizes are rounded up to powers of two, as the devices games were
// made for required; texture coordinates come from the ratio of both sizes.
int TextureSizeFor(int n);

int32_t CreateTexture(int width, int height, bool renderTarget);
// Fills the texture from width*height pixels (TBitmap32 layout: 0xAARRGGBB,
// rows from the top). When the texture is larger than the image, one extra
// column and row repeat the image's last column and row, so linear filtering
// at the right and bottom edges does not pull in undefined texels.
bool UploadPixels(int32_t id, const uint32_t* pixels);
// Create plus upload; -1 for a missing or empty bitmap or on failure.
int32_t TextureFromBitmap(const TBitmap32* bitmap);
int32_t TextureFromPixels(int width, int height, const uint32_t* pixels);
// White pixels with alpha from `bytes` (w*h, rows from the top): glyph sheets.
int32_t TextureFromAlphaMap(int width, int height, const uint8_t* bytes);
void FreeTexture(int32_t id);
bool TextureExists(int32_t id);
const RTexture* TextureInfo(int32_t id);  // null for a missing id
double TextureWidthRatio(int32_t id);   // image width / texture width; 1.0 when missing
double TextureHeightRatio(int32_t id);
// Kept for the game functions; textures are resident once uploaded.
void PreloadTexture(int32_t id);
void SetTexturePriority(int32_t id, int priority);
// Empties the list (device creation); frees what the current device holds.
void ClearTextures();
// Counts the times the list was emptied: ids kept from an earlier count
// name nothing (or another texture) now.
uint64_t TextureListGeneration();
// The device texture of a texture id; 0 for -1 or an id without one.
platform::DeviceTexture DeviceTextureOf(int32_t tex);
// Frees every render-target texture (device reset); returns their ids.
std::vector<int32_t> FreeRenderTargetTextures();
int32_t TextureCount();  // length of the list, free entries included

// --- bitmap preparation (in place, rows from the top, left to right) -------
// Colours here are raw pixel values 0xAARRGGBB.
void ReplaceColour(TBitmap32& b, uint32_t from, uint32_t to, bool setAlpha, bool compareAlpha, int tolerance);
void MakeColourTransparent(TBitmap32& b, uint32_t key, int tolerance);
void MakeCornerTransparent(TBitmap32& b, int tolerance);  // key: bottom-left pixel
void SmoothEdges(TBitmap32& b);
void BleedIntoTransparent(TBitmap32& b);
void AlphaFromImage(TBitmap32& b, const TBitmap32& other);

// --- textured quads ----------------------------------------------------------
// Colours are game colours (red in the low byte), alpha 0..1 (clamped),
// angles in radians, counter-clockwise on the screen. Positions are shifted
// by -0.5 so texel centres land on pixel centres. A missing id draws nothing.
// Quads are batched through the renderer.
void DrawTexture(int32_t id, double x, double y);
void DrawTextureExt(int32_t id, int32_t colour, double xorigin, double yorigin, double x, double y, double xscale,
                    double yscale, double angle, double alpha);
void DrawTexturePart(int32_t id, int32_t colour, double left, double top, double width, double height, double x,
                     double y, double xscale, double yscale, double angle, double alpha);
void DrawTextureGeneral(int32_t id, int32_t colour1, int32_t colour2, double left, double top, double width,
                        double height, double x, double y, double xscale, double yscale, double angle,
                        int32_t colour3, int32_t colour4, double alpha);
void DrawTextureTiled(int32_t id, bool hrepeat, bool vrepeat, double xorigin, double yorigin, double x, double y,
                      double xscale, double yscale, double areaLeft, double areaTop, double areaWidth,
                      double areaHeight, int32_t colour, double alpha);
