// The popup menu of show_menu: items from a "|"-separated text ("-" is a
// separator line, the others are numbered from 0), a keyboard and mouse
// model, and its window over the game.
#pragma once

#include <string>
#include <vector>

#include "ui/dialog_paint.h"
#include "ui/message_dialog.h"
#include "ui/modal_loop.h"

struct RMenuItem {
  std::string label;
  bool separator = false;
  int number = -1;  // -1 for a separator
};

std::vector<RMenuItem> ParseMenuItems(const std::string& text);

class CPopupMenu : public IModalContent {
 public:
  // At (x, y) in drawing-area pixels, kept inside the area.
  CPopupMenu(const std::string& text, int x, int y, int fallback);

  int Result() const { return result_; }
  int Highlighted() const { return highlighted_; }  // an item number, -1 none
  const RDialogRect& Rect() const { return rect_; }

  void Draw() override;
  bool Finished() const override { return done_; }
  void KeyDown(int code, bool alt) override;
  void MouseMove(int x, int y) override;
  void MouseUp(int button) override;
  void Cancel() override { done_ = true; }

 private:
  int ItemAt(int x, int y) const;
  void Move(int by);

  std::vector<RMenuItem> items_;
  std::vector<RDialogRect> rects_;
  RDialogRect rect_;
  int result_;
  int highlighted_ = -1;
  int lastX_ = -1, lastY_ = -1;
  bool done_ = false;
  CDialogPaint paint_;
  RDialogFont font_{"MS Sans Serif", 8, 0, 0};
};
