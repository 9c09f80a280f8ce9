// Runner windows over the game: the game stands still while one shows, the
// window keeps repainting the game's last picture with the dialog on top,
// and the dialog owns the keyboard and mouse until it is finished. Headless
// runs never wait: the caller answers from the scripted answers, and a
// dialog shown in a step whose frame is saved (--frames) saves its own
// picture beside it.
#pragma once

#include <cstdint>
#include <string>

class IModalContent {
 public:
  virtual ~IModalContent() = default;
  // Draws over the game's picture, in drawing-area pixels.
  virtual void Draw() = 0;
  virtual bool Finished() const = 0;
  // Keys and the pointer (drawing-area pixels), as the window gets them.
  virtual void KeyDown(int /*code*/, bool /*alt*/) {}
  virtual void KeyChar(uint8_t /*c*/) {}
  virtual void MouseMove(int /*x*/, int /*y*/) {}
  virtual void MouseDown(int /*button*/) {}
  virtual void MouseUp(int /*button*/) {}
  virtual void Wheel(bool /*up*/) {}
  // The window's close button, or the program asked to end.
  virtual void Cancel() = 0;
};

// True when a player can answer: a window is shown (not headless).
bool ModalInteractive();
// Headless: whether the current step's frame is saved, so that a dialog
// shown now is worth drawing.
bool ModalFrameWanted();
// Shows `content` until it is finished, then puts the game's picture and
// drawing state back and clears the keyboard and mouse state.
void RunModal(IModalContent& content);
// Headless: when the current step's frame is listed, draws `content` over
// the game's picture and saves it as frame_NNNNN_<kind>.png (a second one
// in the same step _<kind>2, and so on); the picture is then put back.
void SaveModalFrame(IModalContent& content, const std::string& kind);
// Writes a line to standard error (what a headless dialog shows).
void ReportHeadlessDialog(const std::string& line);
