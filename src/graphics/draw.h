// The drawing state of the game functions (colour, alpha, circle precision,
// the user primitive being built) and the untextured shapes, colour
// arithmetic and HSV conversions they use.
#pragma once

#include <cstdint>
#include <vector>

#include "base/colour.h"
#include "graphics/graphics_state.h"
#include "platform/device.h"

RDrawState& DrawState();
// Back to black, alpha 1, precision 24, no primitive.
void ResetDrawState();

// --- colours ----------------------------------------------------------------------
void SetDrawColour(int32_t gameColour);
void SetDrawAlpha(double a);
int32_t DrawColourGame();
// A game colour with the current draw alpha, as a device colour.
uint32_t WithDrawAlpha(int32_t gameColour);

// --- shapes (room coordinates; z is the drawing depth) -------------------------
void SetCirclePrecision(int n);
void DrawPoint(double x, double y, uint32_t c);
void DrawLine(double x1, double y1, double x2, double y2, uint32_t c1, uint32_t c2);
void DrawLineWidth(double x1, double y1, double x2, double y2, double w, uint32_t c1, uint32_t c2);
void DrawRectangle(double x1, double y1, double x2, double y2, const uint32_t c[4], bool outline);
void DrawRoundRect(double x1, double y1, double x2, double y2, uint32_t centre, uint32_t rim, bool outline);
void DrawTriangle(double x1, double y1, double x2, double y2, double x3, double y3, uint32_t c1, uint32_t c2,
                  uint32_t c3, bool outline);
void DrawEllipse(double x1, double y1, double x2, double y2, uint32_t centre, uint32_t rim, bool outline);
void DrawArrow(double x1, double y1, double x2, double y2, double size);
void DrawButton(double x1, double y1, double x2, double y2, bool up);
void DrawHealthbar(double x1, double y1, double x2, double y2, double amount, int32_t backcol, int32_t mincol,
                   int32_t maxcol, int direction, bool showback, bool showborder);

// --- user primitives ------------------------------------------------------------
constexpr size_t kMaxPrimitiveVertices = 1001;
void PrimitiveBegin(int kind, int32_t texture);
void PrimitiveVertex(double x, double y, double u, double v, uint32_t colour);
void PrimitiveEnd();
