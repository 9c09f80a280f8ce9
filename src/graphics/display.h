// The game window and the display: window state and geometry, region
// scaling into the window, the view-port mapping table and the coordinate
// mappings between window, region and room, presentation details, device
// resets, screen grabs and display modes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/bitmap32.h"
#include "graphics/graphics_state.h"
#include "library/game_writes.h"
#include "platform/device.h"
#include "platform/window.h"

RWindowState& WindowState();

// The window in use (a CNullWindow until one is installed; never null).
platform::IWindow& Window();
void SetWindow(platform::IWindow* w);  // null: back to the in-memory window
// Back to the initial window state (a fresh game in one process).
void ResetWindowState();

// --- region scaling (pure) ---------------------------------------------------------
struct RRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const RRect&) const = default;
};
// Where the region image lands in a client area of cw x ch.
RRect DestinationRect(int cw, int ch, int rw, int rh, double scale);
// Client-relative window point (dx, dy) to region coordinates.
void ClientToRegion(double dx, double dy, int cw, int ch, int rw, int rh, double scale, double& x, double& y);
// Region point to client-relative window pixels (for placing the cursor).
void RegionToClient(double x, double y, int cw, int ch, int rw, int rh, double scale, int& dx, int& dy);

// --- view-port table ---------------------------------------------------------------
void SetViewPort(int index, const RViewPort& v);  // v.active is taken as given
void ClearViewPort(int index);
void ClearViewPorts();
const RViewPort* ViewPortEntry(int index);  // null outside 0..31
int ActiveViewPorts();

// Region point to room through one entry (unchanged when the entry is
// inactive or its port is empty), rounded.
void RegionToRoomThrough(const RViewPort& v, double x, double y, double& rx, double& ry);
// Room point to region through entry `view` (rounded).
void RoomToRegion(int view, double x, double y, double& rx, double& ry);
// Screen point to region / room coordinates.
void WindowToRegion(double px, double py, double& x, double& y);
void WindowToRoom(double px, double py, double& x, double& y);
void WindowToRoomInView(int view, double px, double py, double& x, double& y);
// Cursor to a region point.
void SetMouseRegion(double x, double y);

// --- window operations ---------------------------------------------------------------
void RecordGeometry();
void ApplyGeometry();
void WindowSetFullScreen(bool on);
void WindowSetShowBorder(bool on);
void WindowSetShowIcons(bool on);
void WindowSetSizeable(bool on);
void WindowSetStayOnTop(bool on);
void WindowSetPosition(int x, int y);
void WindowSetSize(int w, int h);
void WindowSetRectangle(int x, int y, int w, int h);
void WindowCenter();
void WindowDefault();
void WindowSetRegionSize(int w, int h, bool adapt);
void WindowSetRegionScale(double scale, bool adapt);
// The user drags the border: the outer size the window may take.
void WindowCanResize(int& outerW, int& outerH);

// What PresentFrame shows: drawing area into the destination rectangle.
platform::RPresentInfo DisplayPresentInfo();
// Ends the frame and shows it in the window; a lost device is reset.
bool PresentDisplay();
// Shows the last frame again (the window was uncovered or changed).
bool RepaintDisplay();

// --- device lifetime ----------------------------------------------------------------
// Installs `d` (not owned; null uninstalls) after freeing, in this order,
// the drawing surfaces and the textures of the device in use.
void InstallDevice(platform::IDevice* d);
// Sizes the back buffer to the desktop (at least the drawing size), clears
// it, frees every drawing surface and re-applies the render states. The
// drawing size, viewport, projection and textures stay.
bool ResetDevice();

// --- display modes (met by scaling; the desktop itself never changes) --------------
platform::RDisplayMode CurrentDisplayMode();
// Fields < 1 stay; true when the mode can be shown. The reported mode
// follows an accepted change.
bool SetDisplayMode(int w, int h, int frequency, int depth);
bool TestDisplayMode(int w, int h, int frequency, int depth);
void RestoreDisplayMode();

// --- screen grabs -----------------------------------------------------------------------
// (x, y, w, h) of the drawing area, clipped; nothing when empty.
std::optional<TBitmap32> GrabScreen(int x, int y, int w, int h);
int32_t ScreenPixel(int x, int y);  // game colour, 0 outside
// Writes `b` under the game name `fname`, with the permit of secure mode's
// guard: as PNG (alpha forced to 255) when the extension is ".png" in any
// case, else as a bitmap file. False when it cannot be written.
bool SaveImageFile(const CWritePermit& permit, const TBitmap32& b, const std::string& fname);
// The same for a file of the runner's own at a path of the host (no
// game-path mapping).
bool SaveImageToHostPath(const TBitmap32& b, const std::string& path);

// The graphics layer's game state (Graphics()) back to program start, in
// this order: the window's settings, the device's render states, the 3D
// buffers and models, the drawing and the text state. Textures and surfaces
// follow the device instead (InstallDevice).
void ResetGraphicsRuntime();
