#include "graphics/room_transitions.h"

#include <vector>

#include "graphics/display.h"
#include "graphics/renderer.h"
#include "graphics/room_draw.h"
#include "graphics/surfaces.h"
#include "graphics/transition_kinds.h"
#include "script/code_error.h"
#include "script/error_report.h"
#include "script/extension_port.h"
#include "script/function_lookup.h"
#include "script/function_registry.h"
#include "script/interpreter.h"
#include "script/world_interface.h"
#include "world/game_globals.h"
#include "world/game_world.h"

namespace {

struct RCustomTransition {
  int32_t function = -1;  // a function id; -1: undefined
  std::string name;
};

// One of the two images. Games can free surfaces, and a device reset frees
// them all, so an image counts only while its surface still holds the
// texture it was made with.
struct RImage {
  int32_t surface = -1;
  int32_t texture = -1;

  bool Make(int w, int h) {
    surface = SurfaceCreate(w, h);
    const RSurface* s = SurfaceInfo(surface);
    texture = s ? s->texture : -1;
    return Valid();
  }
  bool Valid() const {
    const RSurface* s = SurfaceInfo(surface);
    return s != nullptr && s->texture == texture;
  }
  void Free() {
    if (Valid()) SurfaceFree(surface);
    surface = texture = -1;
  }
};

struct RTransitionState {
  int32_t kind = -1;  // the prepared kind; -1: none
  RImage oldImage, newImage;
  // Grown on demand, a thousand kinds beyond the highest defined one.
  std::vector<RCustomTransition> custom;
};

RTransitionState& State() {
  static RTransitionState state;
  return state;
}

const RCustomTransition* CustomTransition(int32_t kind) {
  const std::vector<RCustomTransition>& custom = State().custom;
  if (kind < 1 || size_t(kind) >= custom.size() || custom[size_t(kind)].function < 0) return nullptr;
  return &custom[size_t(kind)];
}

// Calls a game's transition function with the temporary instance as self
// and other. A built-in function is accepted as a definition but called
// for nothing.
void CallCustomTransition(const RCustomTransition& t, int32_t oldSurface, int32_t newSurface, int w, int h,
                          double f) {
  if (t.function < kFirstScriptFunction) return;
  const RValue args[5] = {RValue(double(oldSurface)), RValue(double(newSurface)), RValue(double(w)),
                          RValue(double(h)), RValue(f)};
  RValue result;
  CInstance* temp = CodeWorld().NewTemporaryInstance();
  bool ok = t.function >= kFirstExtensionFunction
                ? CallExtensionFunction(t.function - kFirstExtensionFunction, temp, temp, 5, args, result)
                : RunScript(t.function - kFirstScriptFunction, temp, temp, result, 5, args);
  if (!ok) {
    std::string text = CodeErrorRecorded() ? CodeErrorText() : std::string();
    ClearCodeError();
    ShowError("ERROR in transition function " + t.name + "\r" + text, false);
  }
  CodeWorld().FreeTemporaryInstance(temp);
}

void FreeImages() {
  RTransitionState& s = State();
  s.oldImage.Free();
  s.newImage.Free();
}

VQ_HANDLER(F_TransitionDefine) {
  DefineTransition(RoundToInt32(args[0].real), args[1].Str());
}

VQ_HANDLER(F_TransitionExists) { result.SetReal(TransitionExists(RoundToInt32(args[0].real)) ? 1.0 : 0.0); }

const RFunctionEntry kTransitionFunctions[] = {
    {"transition_define", F_TransitionDefine, 2},
    {"transition_exists", F_TransitionExists, 1},
};

}  // namespace

bool TransitionExists(int32_t kind) { return IsBuiltinTransition(kind) || CustomTransition(kind) != nullptr; }

bool DefineTransition(int32_t kind, const std::string& functionName) {
  if (kind < 1 || kind >= kTransitionKindLimit) return false;
  int32_t function = FindFunction(functionName);
  if (function < 0) return false;
  std::vector<RCustomTransition>& custom = State().custom;
  if (size_t(kind) >= custom.size()) custom.resize(size_t(kind) + 1000);
  custom[size_t(kind)] = RCustomTransition{function, functionName};
  return true;
}

void PrepareTransition(int32_t kind) {
  RTransitionState& s = State();
  // Images of a transition that never played (the new room changed room
  // again before its first drawing) give way to the new ones.
  FreeImages();
  s.kind = kind;
  if (!TransitionExists(kind)) return;
  int w = DrawingWidth(), h = DrawingHeight();
  if (!s.oldImage.Make(w, h)) {
    s.oldImage.Free();
    s.kind = -1;
    return;
  }
  SurfaceSetTarget(s.oldImage.surface);
  // Draw events may ask for another room; the change under way stays.
  int32_t request = PendingRequest();
  SetPendingRequest(kRequestNone);
  DrawScreen();
  SetPendingRequest(request);
  if (!s.newImage.Make(w, h)) {
    s.kind = -1;
    SurfaceResetTarget();
    FreeImages();
    return;
  }
  SurfaceSetTarget(s.newImage.surface);
}

bool PlayTransition(TransitionPresent present) {
  RTransitionState& s = State();
  // A kind defined only after the room change started finds no images.
  if (!TransitionExists(s.kind) || !s.oldImage.Valid() || !s.newImage.Valid()) {
    FreeImages();
    return false;
  }
  SurfaceResetTarget();
  int w = DrawingWidth(), h = DrawingHeight();
  SetViewport(0, 0, w, h);
  SetProjection(0, 0, w, h, 0);
  int32_t steps = Globals().transitionSteps < 1 ? 1 : Globals().transitionSteps;
  for (int32_t count = 0; count <= steps; ++count) {
    BeginDrawing();
    DrawTransitionFrame(s.kind, s.oldImage.surface, s.newImage.surface, w, h, steps, double(count) / steps);
    Window().WaitVerticalBlank();
    if (present) present(count, steps);
  }
  FreeImages();
  return true;
}

void DrawTransitionFrame(int32_t kind, int32_t oldSurface, int32_t newSurface, int w, int h, int32_t steps,
                         double f) {
  if (const RCustomTransition* custom = CustomTransition(kind)) {
    CallCustomTransition(*custom, oldSurface, newSurface, w, h, f);
    return;
  }
  const RSurface* a = SurfaceInfo(oldSurface);
  const RSurface* b = SurfaceInfo(newSurface);
  RTransitionImages images;
  images.oldTexture = a ? a->texture : -1;
  images.newTexture = b ? b->texture : -1;
  images.width = w;
  images.height = h;
  images.steps = steps;
  DrawBuiltinTransition(kind, images, f);
}

void ResetTransitions() {
  FreeImages();
  State() = RTransitionState();
}

std::span<const RFunctionEntry> TransitionFunctions() { return kTransitionFunctions; }
