/*
 * Keeps the window's geometry, the view ports and the requested display mode in the shared
 * Graphics() state, and converts points between window, region and room. A window point passes
 * through the client area to the region and then through a view port to the room; the mouse setter
 * goes from region to window. Window setters first record the real geometry, then change the
 * state, then apply it, and that order keeps a window the user has moved in place. The rest
 * presents frames, rebuilds the device's back buffer after a failed present or a mode change, and
 * reads pixels back for image files.
 */
#include "graphics/display.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "base/picture_codec.h"
#include "base/wrapping_int.h"
#include "graphics/d3d_models.h"
#include "graphics/d3d_state.h"
#include "graphics/draw.h"
#include "graphics/renderer.h"
#include "graphics/surfaces.h"
#include "graphics/textures.h"
#include "platform/files.h"
#include "platform/game_paths.h"

namespace {

platform::CNullWindow g_nullWindow;
// Points at the null window until a real one is set, and again after SetWindow(nullptr), so
// Window() can be used without a null check.
platform::IWindow* g_window = &g_nullWindow;

// With the default rounding mode, halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int Round(double v) { return int(std::nearbyint(v)); }

// A positive scale is used as it is. Otherwise the result is the largest scale at which the whole
// region fits with its proportions kept: a 400x200 region in an 800x600 client area gives min(2,
// 3) = 2. A region without size gives 0, which callers must not divide by.
double EffectiveScale(int cw, int ch, int rw, int rh, double scale) {
  if (scale > 0) return scale;
  if (rw <= 0 || rh <= 0) return 0;
  return std::min(double(cw) / rw, double(ch) / rh);
}

// Turns the offset (r, t) by `a` radians and adds it to the centre (cxp, cyp). With y down, a
// positive angle turns counter-clockwise: at 90 degrees the offset (10, 0) becomes (0, -10), above
// the centre.
void RotateInto(double cxp, double cyp, double r, double t, double a, double& ox, double& oy) {
  ox = std::nearbyint(cxp + r * std::cos(a) + t * std::sin(a));
  oy = std::nearbyint(cyp - r * std::sin(a) + t * std::cos(a));
}

}  // namespace

RWindowState& WindowState() { return Graphics().window; }
platform::IWindow& Window() { return *g_window; }
void SetWindow(platform::IWindow* w) { g_window = w == nullptr ? &g_nullWindow : w; }
// Resets the recorded state only; the platform window changes when ApplyGeometry next runs.
void ResetWindowState() {
  Graphics().window = RWindowState{};
  ClearViewPorts();
  Graphics().display.requestedMode.reset();
}

// Scale 0 stretches the region over the client area, a negative scale fits it with its proportions
// kept, and a positive one is fixed. A 320x200 region in 800x600 with scale -1 gets 2.5, so
// 800x500 at (0, 50). A fixed scale may exceed the client area, and the corner is then negative.
RRect DestinationRect(int cw, int ch, int rw, int rh, double scale) {
  if (scale == 0) return {0, 0, cw, ch};
  double s = EffectiveScale(cw, ch, rw, rh, scale);
  int w = Round(s * rw), h = Round(s * rh);
  return {(cw - w) / 2, (ch - h) / 2, w, h};
}

void ClientToRegion(double dx, double dy, int cw, int ch, int rw, int rh, double scale, double& x, double& y) {
  if (scale == 0) {
    x = std::nearbyint(dx * rw / std::max(cw, 1));
    y = std::nearbyint(dy * rh / std::max(ch, 1));
    return;
  }
  double s = EffectiveScale(cw, ch, rw, rh, scale);
  // Happens for a region or client area without size, where the divisions below would have no
  // meaning.
  if (s == 0) {
    x = y = 0;
    return;
  }
  // The same offset as in DestinationRect. The two must stay in step, or mouse positions drift
  // away from the picture shown.
  int ox = (cw - Round(rw * s)) / 2, oy = (ch - Round(rh * s)) / 2;
  x = std::nearbyint((dx - ox) / s);
  y = std::nearbyint((dy - oy) / s);
}

void RegionToClient(double x, double y, int cw, int ch, int rw, int rh, double scale, int& dx, int& dy) {
  if (scale == 0) {
    dx = Round(x * cw / std::max(rw, 1));
    dy = Round(y * ch / std::max(rh, 1));
    return;
  }
  double s = EffectiveScale(cw, ch, rw, rh, scale);
  dx = (cw / 2 - Round(s * rw) / 2) + Round(s * x);
  dy = (ch / 2 - Round(s * rh) / 2) + Round(s * y);
}

// --- view-port table --------------------------------------------------------------

void SetViewPort(int index, const RViewPort& v) {
  if (index < 0 || index >= kViewPorts) return;
  // activePorts has to equal the number of active entries, since WindowToRoom skips the table when
  // it is 0. Both tests compare with the old entry and so must come before it is overwritten.
  if (Graphics().display.ports[index].active && !v.active) --Graphics().display.activePorts;
  if (!Graphics().display.ports[index].active && v.active) ++Graphics().display.activePorts;
  Graphics().display.ports[index] = v;
}

void ClearViewPort(int index) {
  if (index < 0 || index >= kViewPorts) return;
  if (Graphics().display.ports[index].active) --Graphics().display.activePorts;
  // Only the flag is dropped; the rectangles and the angle stay readable through ViewPortEntry.
  Graphics().display.ports[index].active = false;
}

void ClearViewPorts() {
  for (RViewPort& p : Graphics().display.ports) p = RViewPort{};
  Graphics().display.activePorts = 0;
}

// Inactive entries are returned too, so a caller has to test `active` itself. Null means an index
// out of range.
const RViewPort* ViewPortEntry(int index) {
  if (index < 0 || index >= kViewPorts) return nullptr;
  return &Graphics().display.ports[index];
}

int ActiveViewPorts() { return Graphics().display.activePorts; }

void RegionToRoomThrough(const RViewPort& v, double x, double y, double& rx, double& ry) {
  if (!v.active || v.portW == 0 || v.portH == 0) {
    rx = x;
    ry = y;
    return;
  }
  // Takes the point relative to the port and scales it to the view's size. With a port at 0, 640
  // wide, and a view at 100, 320 wide, x = 320 gives u = 160 and a room x of 260.
  double u = (x - v.portX) * v.viewW / v.portW, w = (y - v.portY) * v.viewH / v.portH;
  // An angle under a hundredth of a degree counts as none, which avoids the trigonometry for
  // ordinary views.
  if (std::fabs(v.angle) < 0.01) {
    rx = std::nearbyint(u + v.viewX);
    ry = std::nearbyint(w + v.viewY);
    return;
  }
  // Turns about the view's centre by the negated angle, undoing the turn that RoomToRegion makes
  // about the port's centre.
  RotateInto(v.viewX + v.viewW / 2, v.viewY + v.viewH / 2, u - v.viewW / 2, w - v.viewH / 2,
             -v.angle * M_PI / 180.0, rx, ry);
}

void RoomToRegion(int view, double x, double y, double& rx, double& ry) {
  const RViewPort* v = ViewPortEntry(view);
  // The view's sizes are the divisors here, where RegionToRoomThrough divides by the port's.
  // Without a usable view the point is only rounded.
  if (v == nullptr || !v->active || v->viewW == 0 || v->viewH == 0) {
    rx = std::nearbyint(x);
    ry = std::nearbyint(y);
    return;
  }
  double u = (x - v->viewX) * v->portW / v->viewW, w = (y - v->viewY) * v->portH / v->viewH;
  if (std::fabs(v->angle) < 0.01) {
    rx = std::nearbyint(u + v->portX);
    ry = std::nearbyint(w + v->portY);
    return;
  }
  RotateInto(v->portX + v->portW / 2, v->portY + v->portH / 2, u - v->portW / 2, w - v->portH / 2,
             v->angle * M_PI / 180.0, rx, ry);
}

void WindowToRegion(double px, double py, double& x, double& y) {
  int cx, cy, cw, ch;
  Window().GetClientRect(cx, cy, cw, ch);
  ClientToRegion(px - cx, py - cy, cw, ch, Graphics().window.regionWidth, Graphics().window.regionHeight, Graphics().window.regionScale, x, y);
}

void WindowToRoom(double px, double py, double& x, double& y) {
  double gx, gy;
  WindowToRegion(px, py, gx, gy);
  x = gx;
  y = gy;
  // With no active view the region's coordinates serve as room coordinates.
  if (Graphics().display.activePorts == 0) return;
  // Runs from the highest index down, so where several views contain the point the highest one
  // wins. When none does, x and y keep the result of the last one tried, the active view with the
  // lowest index.
  for (int i = kViewPorts - 1; i >= 0; --i) {
    const RViewPort& v = Graphics().display.ports[i];
    if (!v.active) continue;
    RegionToRoomThrough(v, gx, gy, x, y);
    if (x >= v.viewX && x < v.viewX + v.viewW && y >= v.viewY && y < v.viewY + v.viewH) return;
  }
}

void WindowToRoomInView(int view, double px, double py, double& x, double& y) {
  double gx, gy;
  WindowToRegion(px, py, gx, gy);
  const RViewPort* v = ViewPortEntry(view);
  if (v == nullptr) {
    x = gx;
    y = gy;
    return;
  }
  // Unlike WindowToRoom this makes no containment test, so the result may lie outside the named
  // view. An inactive view gives the region point unchanged.
  RegionToRoomThrough(*v, gx, gy, x, y);
}

void SetMouseRegion(double x, double y) {
  int cx, cy, cw, ch, dx, dy;
  Window().GetClientRect(cx, cy, cw, ch);
  RegionToClient(x, y, cw, ch, Graphics().window.regionWidth, Graphics().window.regionHeight, Graphics().window.regionScale, dx, dy);
  Window().SetMouse(WrapAdd32(cx, dx), WrapAdd32(cy, dy));
}

// --- window operations --------------------------------------------------------------

void RecordGeometry() {
  // In full screen the client rectangle is not the windowed one, and recording it would lose the
  // place to return to. During ApplyGeometry the state is the source, so it must not be
  // overwritten from a window halfway through its change.
  if (Graphics().window.fullScreen || Graphics().window.updating) return;
  Window().GetClientRect(Graphics().window.windowX, Graphics().window.windowY, Graphics().window.clientWidth, Graphics().window.clientHeight);
}

void ApplyGeometry() {
  // Raised around the window calls so that, should they lead back into RecordGeometry or
  // WindowCanResize, those do nothing.
  Graphics().window.updating = true;
  platform::RWindowStyle s{Graphics().window.fullScreen, Graphics().window.showBorder, Graphics().window.showIcons, Graphics().window.sizeable, Graphics().window.stayOnTop};
  Window().SetStyle(s);
  if (!Graphics().window.fullScreen) Window().SetClientRect(Graphics().window.windowX, Graphics().window.windowY, Graphics().window.clientWidth, Graphics().window.clientHeight);
  Graphics().window.updating = false;
}

void WindowSetFullScreen(bool on) {
  if (on == Graphics().window.fullScreen) return;
  // Must run before the flag changes. Entering full screen, it saves the windowed rectangle;
  // leaving, it returns at once because the flag is still set, and ApplyGeometry restores the
  // saved rectangle.
  RecordGeometry();
  Graphics().window.fullScreen = on;
  ApplyGeometry();
}

void WindowSetShowBorder(bool on) { RecordGeometry(); Graphics().window.showBorder = on; ApplyGeometry(); }
void WindowSetShowIcons(bool on) { RecordGeometry(); Graphics().window.showIcons = on; ApplyGeometry(); }
void WindowSetSizeable(bool on) { RecordGeometry(); Graphics().window.sizeable = on; ApplyGeometry(); }
void WindowSetStayOnTop(bool on) { Graphics().window.stayOnTop = on; ApplyGeometry(); }

namespace {
// With a positive scale the client area may not be smaller than the scaled region: 320x240 at
// scale 2 needs at least 640x480. Callers run it after their own changes and before ApplyGeometry.
void KeepScaledMinimum() {
  if (Graphics().window.regionScale <= 0) return;
  Graphics().window.clientWidth = std::max(Graphics().window.clientWidth, Round(Graphics().window.regionWidth * Graphics().window.regionScale));
  Graphics().window.clientHeight = std::max(Graphics().window.clientHeight, Round(Graphics().window.regionHeight * Graphics().window.regionScale));
}
}  // namespace

void WindowSetPosition(int x, int y) {
  RecordGeometry();
  Graphics().window.windowX = x;
  Graphics().window.windowY = y;
  KeepScaledMinimum();
  ApplyGeometry();
}

void WindowSetSize(int w, int h) {
  // Recording comes first, as it would otherwise overwrite the size just asked for. It also
  // supplies the position, which stays as it is.
  RecordGeometry();
  Graphics().window.clientWidth = w;
  Graphics().window.clientHeight = h;
  KeepScaledMinimum();
  ApplyGeometry();
}

void WindowSetRectangle(int x, int y, int w, int h) {
  RecordGeometry();
  Graphics().window.windowX = x;
  Graphics().window.windowY = y;
  Graphics().window.clientWidth = w;
  Graphics().window.clientHeight = h;
  KeepScaledMinimum();
  ApplyGeometry();
}

void WindowCenter() {
  // Fetches the present client size, which the centring below is worked out from.
  RecordGeometry();
  platform::RDisplayMode d = Window().DesktopMode();
  WindowSetPosition((d.width - Graphics().window.clientWidth) / 2, (d.height - Graphics().window.clientHeight) / 2);
}

void WindowDefault() {
  int w = Graphics().window.regionWidth, h = Graphics().window.regionHeight;
  if (Graphics().window.regionScale > 0) {
    w = Round(w * Graphics().window.regionScale);
    h = Round(h * Graphics().window.regionScale);
  }
  platform::RDisplayMode d = Window().DesktopMode();
  WindowSetRectangle((d.width - w) / 2, (d.height - h) / 2, w, h);
}

namespace {
void AdaptToRegion(bool adapt) {
  if (Graphics().window.regionScale > 0) {
    int sw = Round(Graphics().window.regionWidth * Graphics().window.regionScale), sh = Round(Graphics().window.regionHeight * Graphics().window.regionScale);
    RecordGeometry();
    // With `adapt` the client area takes exactly the scaled size, growing or shrinking. Without it
    // the window only grows, and only in the dimension that is too small. A scale of 0 or less
    // leaves the window alone, and just the repaint follows.
    if (adapt) {
      Graphics().window.clientWidth = sw;
      Graphics().window.clientHeight = sh;
      ApplyGeometry();
    } else if (Graphics().window.clientWidth < sw || Graphics().window.clientHeight < sh) {
      Graphics().window.clientWidth = std::max(Graphics().window.clientWidth, sw);
      Graphics().window.clientHeight = std::max(Graphics().window.clientHeight, sh);
      ApplyGeometry();
    }
  }
  RepaintDisplay();
}
}  // namespace

void WindowSetRegionSize(int w, int h, bool adapt) {
  // A size below 1 keeps the old value, so (0, 480) changes the height alone.
  if (w >= 1) Graphics().window.regionWidth = w;
  if (h >= 1) Graphics().window.regionHeight = h;
  AdaptToRegion(adapt);
}

void WindowSetRegionScale(double scale, bool adapt) {
  Graphics().window.regionScale = scale;
  AdaptToRegion(adapt);
}

void WindowCanResize(int& outerW, int& outerH) {
  // Sizes set by ApplyGeometry itself are not limited here, nor are those of a region without a
  // fixed scale. Otherwise the proposed size is raised in place: for 320x240 at scale 2, 500x600
  // becomes 640x600.
  if (Graphics().window.updating || Graphics().window.regionScale <= 0) return;
  int cx, cy, cw, ch;
  Window().GetClientRect(cx, cy, cw, ch);
  (void)cx;
  (void)cy;
  // The border is whatever the outer size adds to the client area; the
  // window layer reports client sizes, so the border is 0 here unless the
  // caller passes outer sizes that differ.
  outerW = std::max(outerW, Round(Graphics().window.regionWidth * Graphics().window.regionScale));
  outerH = std::max(outerH, Round(Graphics().window.regionHeight * Graphics().window.regionScale));
}

platform::RPresentInfo DisplayPresentInfo() {
  platform::RPresentInfo p;
  p.srcWidth = DrawingWidth();
  p.srcHeight = DrawingHeight();
  int cx, cy, cw, ch;
  Window().GetClientRect(cx, cy, cw, ch);
  RRect r = DestinationRect(cw, ch, Graphics().window.regionWidth, Graphics().window.regionHeight, Graphics().window.regionScale);
  p.destX = r.x;
  p.destY = r.y;
  p.destW = r.w;
  p.destH = r.h;
  uint32_t c = uint32_t(Graphics().window.windowColour);
  // Swaps the lowest and third bytes and drops the highest: 0x112233 becomes 0x332211.
  p.windowColor = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
  p.vsync = DeviceState().synchronisation;
  return p;
}

bool PresentDisplay() {
  if (PresentFrame(DisplayPresentInfo())) return true;
  // A failed present rebuilds the device for later frames. The result is false even when that
  // succeeds, because this frame was not shown.
  ResetDevice();
  return false;
}

bool RepaintDisplay() { return RepaintFrame(DisplayPresentInfo()); }

// --- device lifetime ----------------------------------------------------------------

void InstallDevice(platform::IDevice* d) {
  // Surfaces and textures belong to the old device, so they are released while it is still the
  // current one.
  FreeAllSurfaces();
  ClearTextures();
  SetDevice(d);
}

bool ResetDevice() {
  platform::IDevice* d = Device();
  if (d == nullptr) return false;
  // Pending drawing may use the surfaces and textures freed next, so it has to go out first.
  FlushBatch();
  FreeAllSurfaces();
  FreeRenderTargetTextures();
  platform::RDisplayMode m = Window().DesktopMode();
  // The back buffer covers both the desktop and the drawing size, each dimension on its own: a
  // 1920x1080 desktop and a 2560x720 drawing give 2560x1080.
  int w = std::max(m.width, DrawingWidth()), h = std::max(m.height, DrawingHeight());
  if (w != d->BackBufferWidth() || h != d->BackBufferHeight()) {
    if (!d->ResizeBackBuffer(w, h)) return false;
  }
  d->SetRenderTarget(0);
  // 3D mode draws with a depth buffer beside the back buffer.
  if (!d->SetDepthBuffer(DeviceState().mode3D)) return false;
  // Opens the viewport to the whole back buffer for the clear to opaque black; the current
  // viewport is put back right after.
  d->SetViewport(0, 0, d->BackBufferWidth(), d->BackBufferHeight());
  d->Clear(0xFF000000u);
  const int* vp = CurrentViewport();
  d->SetViewport(vp[0], vp[1], vp[2], vp[3]);
  ApplyRenderStates();
  return true;
}

// --- display modes ----------------------------------------------------------------------

platform::RDisplayMode CurrentDisplayMode() {
  platform::RDisplayMode m = Window().DesktopMode();
  // A 24-bit desktop holds the same pixels as a 32-bit one.
  if (m.bitsPerPixel == 24) m.bitsPerPixel = 32;
  // A requested mode wins over the desktop's. It needs no depth change, since SetDisplayMode
  // stores only modes that passed the test for 16 or 32 bits.
  if (Graphics().display.requestedMode) return *Graphics().display.requestedMode;
  return m;
}

namespace {
// Values below 1 keep the current setting: (800, 600, 0, 0) changes the size and leaves frequency
// and depth.
platform::RDisplayMode Merge(int w, int h, int f, int d) {
  platform::RDisplayMode m = CurrentDisplayMode();
  if (w >= 1) m.width = w;
  if (h >= 1) m.height = h;
  if (f >= 1) m.frequency = f;
  if (d >= 1) m.bitsPerPixel = d;
  return m;
}
}  // namespace

bool TestDisplayMode(int w, int h, int frequency, int depth) {
  platform::RDisplayMode m = Merge(w, h, frequency, depth);
  if (m.bitsPerPixel != 16 && m.bitsPerPixel != 32) return false;
  if (m.width < 1 || m.height < 1 || m.width > 16384 || m.height > 16384) return false;
  return Window().TestDisplayMode(m);
}

bool SetDisplayMode(int w, int h, int frequency, int depth) {
  bool ok = TestDisplayMode(w, h, frequency, depth);
  // Only remembers the mode for CurrentDisplayMode. The device reset below runs even when the mode
  // was refused, so drawing surfaces are freed in both cases.
  if (ok) Graphics().display.requestedMode = Merge(w, h, frequency, depth);
  ResetDevice();
  return ok;
}

void RestoreDisplayMode() { Graphics().display.requestedMode.reset(); }

// --- screen grabs -----------------------------------------------------------------------

std::optional<TBitmap32> GrabScreen(int x, int y, int w, int h) {
  if (Device() == nullptr) return std::nullopt;
  // A negative corner moves to 0 with the size kept, then the size is cut to what is left: at a
  // drawing width of 640, x = 600 and w = 100 read 40 columns.
  x = std::max(x, 0);
  y = std::max(y, 0);
  w = std::min(w, DrawingWidth() - x);
  h = std::min(h, DrawingHeight() - y);
  if (w < 1 || h < 1) return std::nullopt;
  TBitmap32 b(w, h);
  platform::IDevice* d = Device();
  platform::DeviceTexture target = d->RenderTarget();
  // Sends the waiting drawing to the target it was meant for before the switch, and makes it part
  // of the pixels read.
  FlushBatch();
  if (target != 0) d->SetRenderTarget(0);
  bool ok = d->ReadPixels(x, y, w, h, b.Pixels());
  // Restored before the read's result is looked at, so a failed read does not leave drawing aimed
  // at the back buffer.
  if (target != 0) d->SetRenderTarget(target);
  if (!ok) return std::nullopt;
  return b;
}

int32_t ScreenPixel(int x, int y) {
  std::optional<TBitmap32> b = GrabScreen(x, y, 1, 1);
  // A failed grab, such as a point past the right or bottom edge, gives 0, which a caller cannot
  // tell from a black pixel.
  if (!b) return 0;
  return GameColour(b->Pixel(0, 0));
}

namespace {

// The file's bytes: PNG for a ".png" name, else a bitmap file; empty when
// the picture cannot be encoded.
std::vector<uint8_t> ImageFileBytes(const TBitmap32& b, const std::string& fname) {
  std::string ext;
  size_t dot = fname.find_last_of('.');
  size_t slash = fname.find_last_of("/\\");
  // The dot counts only after the last slash, so "shots.v2/pic" has no extension and becomes a
  // bitmap file.
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) ext = fname.substr(dot);
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (ext != ".png") return b.SaveBMP();
  // Works on a copy, as the caller's picture is const, and sets full alpha so the PNG shows no
  // transparency.
  TBitmap32 opaque = b;
  for (uint32_t& p : opaque.PixelVector()) p |= 0xFF000000u;
  return EncodePNG(opaque);
}

}  // namespace

bool SaveImageFile(const CWritePermit& permit, const TBitmap32& b, const std::string& fname) {
  std::vector<uint8_t> bytes = ImageFileBytes(b, fname);
  // An empty result means encoding failed, and then no file is written.
  return !bytes.empty() && permit.WriteWhole(platform::HostPath(fname), bytes);
}

bool SaveImageToHostPath(const TBitmap32& b, const std::string& host) {
  std::vector<uint8_t> bytes = ImageFileBytes(b, host);
  return !bytes.empty() && platform::WriteWholeFile(host, bytes);
}

// Returns the graphics state to its start for a new game run. The model table is emptied as well,
// so the first model created afterwards gets id 0.
void ResetGraphicsRuntime() {
  ResetWindowState();
  ResetDeviceState();
  ResetD3DState();
  ResetD3DModels();
  ResetDrawState();
  Graphics().text = RTextState{};
}
