// The message window on screen: a CMessageDialog laid out with the current
// message style's pictures and fonts, drawn over the game, and run modally
// (or, headless, drawn into a saved frame).
#pragma once

#include <string>

#include "ui/dialog_paint.h"
#include "ui/message_dialog.h"
#include "ui/modal_loop.h"

class CMessageWindow : public IModalContent {
 public:
  // Lays the dialog out in the drawing area with the current style.
  explicit CMessageWindow(CMessageDialog& dialog);

  void Draw() override;
  bool Finished() const override { return dialog_.Done(); }
  void KeyDown(int code, bool alt) override { dialog_.KeyDown(code, alt); }
  void KeyChar(uint8_t c) override { dialog_.KeyChar(c); }
  void MouseMove(int x, int y) override;
  void MouseDown(int button) override;
  void MouseUp(int button) override;
  void Cancel() override { dialog_.Close(); }

 private:
  CMessageDialog& dialog_;
  const RMessageStyle& style_;
  CDialogPaint paint_;
  std::vector<std::string> lines_;
};

// Shows the dialog: modally in a window, or headless only into a saved
// frame (`kind` names it). The caller answers headless dialogs itself.
void PresentMessageDialog(CMessageDialog& dialog, const std::string& kind);
