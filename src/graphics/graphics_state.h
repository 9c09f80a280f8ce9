// Everything the graphics layer keeps for one running game, in one struct
// behind one accessor: the render states a game sets, the renderer's batch,
// matrices and viewport, the window and view-port table, the drawing and
// text state, the 3D buffers and models, and the device resources (textures
// and surfaces). ResetGraphicsRuntime (display.h) puts the game's part back
// for a fresh run; the device resources follow the device's installation.
//
// What the program wires in (the device, the window, the window factories)
// is not game state and stays with the unit that installs it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/window.h"

struct C3DModel;

// --- what games set --------------------------------------------------------------
// The game-level device state (renderer.h). The 3D fields are stored for the
// 3D layer.
struct RDeviceState {
  int drawingWidth = 640, drawingHeight = 480;
  bool synchronisation = false;
  bool mode3D = false;
  bool interpolation = true;
  bool textureBlending = true;
  bool textureRepeat = false;
  platform::BlendFactor srcBlend = platform::BlendFactor::SrcAlpha;
  platform::BlendFactor destBlend = platform::BlendFactor::InvSrcAlpha;
  bool hiddenSurfaceRemoval = true;
  bool perspective = true;
  bool lighting = false;
  bool shading = true;
  bool fog = false;
  int32_t fogColour = 0;
  double fogStart = 0.0, fogEnd = 1.0;
  bool culling = false;
  int32_t ambientColour = 0;  // game colour added to every lit vertex
  double drawingDepth = 0.0;
};

// The room rectangle and angle of the last projection set (renderer.h).
struct RProjection {
  double x = 0, y = 0, w = 0, h = 0, angle = 0;
};

// The renderer's own: alpha test, viewport and projection as last set, the
// three transforms, the open scene and the batches being collected.
struct RRendererState {
  bool alphaTest = false;
  int alphaRef = 0;
  int viewport[4] = {0, 0, 640, 480};
  RProjection projection{0, 0, 640, 480, 0};
  bool sceneOpen = false;
  int64_t drawCalls = 0;
  platform::RMatrix world, view, projectionMatrix;
  // Quads collected for one texture and render state.
  std::vector<platform::RVertex> batch;
  platform::DeviceTexture batchTexture = 0;
  // 3D triangles collected for one texture.
  std::vector<platform::RVertex3D> batch3D;
  platform::DeviceTexture batch3DTexture = 0;
};

// The game window's state (display.h).
struct RWindowState {
  bool fullScreen = false;
  bool showBorder = true;
  bool showIcons = true;
  bool sizeable = true;
  bool stayOnTop = false;
  int windowX = 100, windowY = 100;
  int clientWidth = 640, clientHeight = 480;
  int regionWidth = 640, regionHeight = 480;
  double regionScale = 1.0;  // >0 fixed, 0 stretch, <0 keep aspect
  int32_t windowColour = 0;  // game colour of the strips around the image
  std::string caption;
  int cursor = 0;
  bool updating = false;
};

// One entry of the view-port mapping table (display.h).
struct RViewPort {
  bool active = false;
  double viewX = 0, viewY = 0, viewW = 0, viewH = 0;
  double portX = 0, portY = 0, portW = 0, portH = 0;
  double angle = 0;
};
constexpr int kViewPorts = 32;

struct RDisplayState {
  RViewPort ports[kViewPorts];
  int activePorts = 0;
  std::optional<platform::RDisplayMode> requestedMode;  // set by display_set_*
};

// The drawing state of the game functions (draw.h).
struct RDrawState {
  uint32_t colour = 0xFF000000u;  // 0xAARRGGBB, alpha byte from `alpha`
  double alpha = 1.0;
  int circlePrecision = 24;
  std::vector<double> cosTable, sinTable;  // precision + 1 entries
  int primitiveKind = 0;
  int32_t primitiveTexture = -1;
  std::vector<platform::RVertex> primitive;
};

// Font and alignment of drawn text (text.h).
struct RTextState {
  int32_t font = -1;  // -1 or an invalid id: the default font
  int32_t halign = 0;  // 0 left, 1 centre, 2 right
  int32_t valign = 0;  // 0 top, 1 middle, 2 bottom
};

// The 3D layer's buffers (d3d_state.h). The settings persist through room
// changes.
constexpr size_t kPrimitiveBufferCapacity = 32001;
constexpr size_t kTransformStackCapacity = 1001;
struct RD3DState {
  // Primitive buffer: vertices beyond the capacity are dropped.
  std::vector<platform::RVertex3D> vertices;
  int kind = 0;
  int32_t texture = -1;
  // Saved world matrices, the top last.
  std::vector<platform::RMatrix> stack;
};

// Steps whose frames a run saves, and where (game_window.h).
struct RFrameDumps {
  std::set<int64_t> frames;
  std::set<int64_t> dumped;
  std::string dir;
};

// --- device resources ---------------------------------------------------------------
// One texture of the list (textures.h).
struct RTexture {
  platform::DeviceTexture texture = 0;
  int width = 0, height = 0;              // the image stored in it
  int textureWidth = 0, textureHeight = 0;  // the texture made (powers of two, >= image)
  bool renderTarget = false;
  bool exists = false;
};

// One drawing surface (surfaces.h).
struct RSurface {
  int32_t texture = -1;  // a render-target texture id
  int width = 0, height = 0;
  bool exists = false;
};

// The textures of the built-in particle shapes, for one texture list.
constexpr int kParticleShapes = 14;
struct RParticleShapeTextures {
  uint64_t generation = ~uint64_t(0);
  int32_t ids[kParticleShapes] = {};
};

struct RGraphicsState {
  RDeviceState device;
  RRendererState renderer;
  RWindowState window;
  RDisplayState display;
  RDrawState draw;
  RTextState text;
  RD3DState d3d;
  std::vector<std::shared_ptr<C3DModel>> models;  // by id; null: free
  RFrameDumps frameDumps;

  std::vector<RTexture> textures;
  uint64_t textureGeneration = 0;  // counts the times the list was emptied
  std::vector<RSurface> surfaces;
  int32_t surfaceTarget = -1;  // -1: the screen
  RParticleShapeTextures particleShapes;
  bool defaultFontMade = false;
};

namespace graphics_detail {
extern RGraphicsState g_state;
}
// The graphics layer's state.
inline RGraphicsState& Graphics() { return graphics_detail::g_state; }
