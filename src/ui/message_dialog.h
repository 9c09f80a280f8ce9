// One showing of the message window as a model without pixels: which
// buttons show, the entry box and its text, the layout in drawing-area
// pixels, and what the keys and the mouse choose. The drawing and the
// modal loop are message_draw's and modal_loop's; the game functions
// build a dialog, run it and read its result.
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct RDialogRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool Contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
  bool operator==(const RDialogRect&) const = default;
};

struct RDialogButton {
  bool visible = false;
  std::string label;   // the caption without its "&" marks
  char hotKey = 0;     // the character after the last "&"; 0 without
  RDialogRect rect;
};

// What the layout needs to know of the fonts and pictures.
struct RDialogMetrics {
  int backgroundWidth = 320, backgroundHeight = 140;
  int buttonWidth = 80, buttonHeight = 25;
  int textHeight = 0;   // the wrapped text at the text width
  int boxHeight = 20;   // the entry box
  int areaWidth = 640, areaHeight = 480;  // what the window is centred in
};

class CMessageDialog {
 public:
  // Buttons 1..3 with these captions; an empty caption leaves one out.
  static CMessageDialog Buttons(const std::string& text, const std::string& caption1, const std::string& caption2,
                                const std::string& caption3);
  // A text entry: only button 2 ("OK") and the box holding `initial`, all
  // of it selected.
  static CMessageDialog TextEntry(const std::string& prompt, const std::string& initial);

  const std::string& Text() const { return text_; }
  bool HasEntry() const { return entry_; }
  const std::string& EntryText() const { return entryText_; }
  bool EntrySelected() const { return selected_; }
  const RDialogButton& Button(int n) const { return buttons_[size_t(n - 1)]; }

  // The client width the text wraps in: set width, else the background's.
  static int ClientWidth(int setWidth, const RDialogMetrics& m);
  // Places the text, buttons, box and window (set values < 1, or < 0 for the
  // position, are automatic).
  void Layout(int setX, int setY, int setWidth, int setHeight, const RDialogMetrics& m);
  const RDialogRect& Window() const { return window_; }  // drawing-area pixels
  const RDialogRect& TextRect() const { return textRect_; }  // window-relative
  const RDialogRect& BoxRect() const { return boxRect_; }    // window-relative

  // Keys as the window gets them: virtual-key codes and typed characters.
  void KeyDown(int code, bool alt);
  void KeyChar(uint8_t c);
  // The pointer in window-relative pixels; button 1 only.
  void MouseMove(int x, int y);
  void MouseDown();
  void MouseUp();
  // The window closed some other way (its close button, the game ending).
  void Close() { done_ = true; }

  // 0 normal, 1 under the mouse, 2 pressed under the mouse.
  int ButtonState(int n) const;
  bool Done() const { return done_; }
  // The chosen button (0: closed without one).
  int Result() const { return result_; }
  // The first visible button in the order 1, 2, 3 (0: none).
  int FirstVisible() const;
  void Choose(int n);

 private:
  int ButtonAt(int x, int y) const;

  std::string text_;
  bool entry_ = false;
  std::string entryText_;
  bool selected_ = false;
  std::array<RDialogButton, 3> buttons_;
  RDialogRect window_, textRect_, boxRect_;
  int mouseX_ = -1, mouseY_ = -1;
  int pressed_ = 0;  // the button the mouse went down on
  bool done_ = false;
  int result_ = 0;
};

// The caption without "&" marks ("&&" is a plain "&"), and its hot key.
void SplitCaption(const std::string& caption, std::string& label, char& hotKey);
