/*
 * Runs a dialog over a game that stands still, or draws it once into a saved frame. CBackdrop
 * captures the game's picture and drawing state, and CGrab sends the window's input to the dialog;
 * both undo their work when destroyed. RunModal loops over messages, backdrop and dialog until the
 * content says it is finished. SaveModalFrame uses the backdrop alone, since no input is read
 * there.
 */
#include "ui/modal_loop.h"

#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>

#include "graphics/display.h"
#include "graphics/game_window.h"
#include "graphics/renderer.h"
#include "graphics/textures.h"
#include "input/input.h"
#include "platform/input_events.h"
#include "platform/termination.h"
#include "world/game_globals.h"
#include "ui/ui_state.h"

namespace {

// The game's picture while a dialog covers it, and the drawing state the
// game had, put back when the dialog ends.
class CBackdrop {
 public:
  CBackdrop() {
    const int* vp = CurrentViewport();
    for (int i = 0; i < 4; ++i) viewport_[i] = vp[i];
    projection_ = CurrentProjection();
    src_ = DeviceState().srcBlend;
    dest_ = DeviceState().destBlend;
    // What the game has already queued must reach the screen before the grab, and before the
    // viewport, projection and blending change under it.
    FlushBatch();
    w_ = DrawingWidth();
    h_ = DrawingHeight();
    std::optional<TBitmap32> b = GrabScreen(0, 0, w_, h_);
    if (b) {
      picture_ = std::move(*b);
      // The picture is made fully opaque so that painting it replaces the previous dialog image
      // instead of blending with it.
      for (uint32_t& p : picture_.PixelVector()) p |= 0xFF000000u;
      texture_ = TextureFromBitmap(&picture_);
    }
    SetViewport(0, 0, w_, h_);
    SetProjection(0, 0, w_, h_, 0);
    SetBlendMode(0);
  }
  ~CBackdrop() {
    // Wipes the dialog off while the full-area projection is still set. The flush must come before
    // the texture is freed, because the queued drawing refers to it, and before the game's state
    // returns.
    Paint();
    FlushBatch();
    FreeTexture(texture_);
    SetViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
    SetProjection(projection_.x, projection_.y, projection_.w, projection_.h, projection_.angle);
    DeviceState().srcBlend = src_;
    DeviceState().destBlend = dest_;
    ApplyRenderStates();
  }
  void Paint() {
    // When the grab failed there is no texture, and the dialog is drawn over whatever the screen
    // holds.
    if (texture_ >= 0) DrawTexture(texture_, 0, 0);
  }

 private:
  int viewport_[4] = {};
  RProjection projection_;
  platform::BlendFactor src_, dest_;
  int w_ = 0, h_ = 0;
  TBitmap32 picture_;
  int32_t texture_ = -1;
};

// The window's notifications while a dialog owns them.
class CGrab : public platform::IInputEvents {
 public:
  // A dialog opened while another shows (code the debug window runs, an
  // error in a dialog's own drawing) takes the input and hands it back.
  explicit CGrab(IModalContent& c) : c_(c), previous_(InputGrab()) { SetInputGrab(this); }
  // Grabs must end in the reverse order of their creation, or a finished dialog would get the
  // input back.
  ~CGrab() override { SetInputGrab(previous_); }
  void KeyDown(int code) override {
    if (code == 18) alt_ = true;
    c_.KeyDown(code, alt_);
  }
  void KeyUp(int code) override {
    if (code == 18) alt_ = false;
  }
  void KeyChar(uint8_t ch) override { c_.KeyChar(ch); }
  void MouseDown(int button) override { c_.MouseDown(button); }
  void MouseUp(int button) override { c_.MouseUp(button); }
  void Wheel(bool up) override { c_.Wheel(up); }
  void MouseMove(int x, int y) override {
    double rx = 0, ry = 0;
    // The window may show the drawing area scaled or shifted, while dialogs are laid out in
    // drawing-area pixels.
    WindowToRegion(x, y, rx, ry);
    c_.MouseMove(int(rx), int(ry));
  }
  void CloseRequest() override { c_.Cancel(); }

 private:
  IModalContent& c_;
  platform::IInputEvents* previous_;
  bool alt_ = false;
};

}  // namespace

bool ModalInteractive() { return !DisplayOptions().headless && GameWindowOpen() && Device() != nullptr; }

// The step in progress counts as stepCounter + 1: with a counter of 41, frame 42 is looked up.
bool ModalFrameWanted() { return Device() != nullptr && FrameListed(Globals().stepCounter + 1); }

void RunModal(IModalContent& content) {
  {
    CBackdrop backdrop;
    CGrab grab(content);
    while (!content.Finished()) {
      PumpMessages(true);
      if (platform::TerminationRequested()) content.Cancel();
      BeginDrawing();
      backdrop.Paint();
      content.Draw();
      PresentDisplay();
      // Drawing is opened again after presenting, so the backdrop's destructor can paint once the
      // loop ends.
      BeginDrawing();
      std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
  }
  // Runs after the inner block, when the grab is already released, so keys pressed in the dialog
  // do not linger for the game.
  ClearInput();
}

void SaveModalFrame(IModalContent& content, const std::string& kind) {
  if (!ModalFrameWanted()) return;
  RUiState& ui = UiState();
  int64_t step = Globals().stepCounter + 1;
  // The count restarts with each new step, so the numbering of names is per step, whatever the
  // kind.
  if (step != ui.frameStep) {
    ui.frameStep = step;
    ui.framesInStep = 0;
  }
  ++ui.framesInStep;
  CBackdrop backdrop;
  content.Draw();
  FlushBatch();
  std::optional<TBitmap32> b = GrabScreen(0, 0, DrawingWidth(), DrawingHeight());
  if (!b) return;
  std::string name = FrameFileName(FramesDirectory(), step);
  // Cuts the four characters of the extension to put the kind before it: frame_00042.png becomes
  // frame_00042_menu.png, or frame_00042_menu2.png for the second dialog of that step.
  name.resize(name.size() - 4);
  name += "_" + kind + (ui.framesInStep > 1 ? std::to_string(ui.framesInStep) : std::string()) + ".png";
  SaveImageToHostPath(*b, name);
}

void ReportHeadlessDialog(const std::string& line) {
  // Line breaks of the shown text ("#" becomes a carriage return) print as
  // line feeds, so that a terminal does not write over them.
  std::string text;
  for (size_t i = 0; i < line.size(); ++i) {
    // Drops the carriage return of a pair, so "a\r\nb" gives one line break and not two.
    if (line[i] == '\r' && i + 1 < line.size() && line[i + 1] == '\n') continue;
    text.push_back(line[i] == '\r' ? '\n' : line[i]);
  }
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
}
