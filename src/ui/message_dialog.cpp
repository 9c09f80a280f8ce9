/*
 * Keeps the state of one message window and decides what keys and clicks do to it. Buttons or
 * TextEntry builds the dialog, Layout gives the buttons the rectangles that mouse handling tests
 * against, and the event methods end in Choose or Close. Both set done_, after which keys and
 * further choices are ignored, so the first choice stands. Closing without a choice leaves the
 * result at 0.
 */
#include "ui/message_dialog.h"

#include <cctype>

namespace {

constexpr int kEscape = 27, kEnter = 13, kSpace = 32;

char Upper(char c) { return char(std::toupper(static_cast<unsigned char>(c))); }

}  // namespace

void SplitCaption(const std::string& caption, std::string& label, char& hotKey) {
  label.clear();
  hotKey = 0;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] != '&') {
      label.push_back(caption[i]);
      continue;
    }
    if (i + 1 >= caption.size()) break;
    if (caption[i + 1] == '&') {
      label.push_back('&');
      ++i;
      continue;
    }
    // The hot key is not skipped, so the next round adds it to the label. "Save && E&xit" gives
    // the label "Save & Exit" and the hot key x; a lone "&" at the end is dropped.
    hotKey = caption[i + 1];
  }
}

CMessageDialog CMessageDialog::Buttons(const std::string& text, const std::string& caption1,
                                       const std::string& caption2, const std::string& caption3) {
  CMessageDialog d;
  d.text_ = text;
  const std::string* captions[3] = {&caption1, &caption2, &caption3};
  for (size_t i = 0; i < 3; ++i) {
    d.buttons_[i].visible = !captions[i]->empty();
    SplitCaption(*captions[i], d.buttons_[i].label, d.buttons_[i].hotKey);
  }
  return d;
}

CMessageDialog CMessageDialog::TextEntry(const std::string& prompt, const std::string& initial) {
  // OK must stay button 2, because KeyDown chooses 2 when Enter is pressed in an entry dialog.
  CMessageDialog d = Buttons(prompt, "", "OK", "");
  d.entry_ = true;
  d.entryText_ = initial;
  d.selected_ = !initial.empty();
  return d;
}

int CMessageDialog::ClientWidth(int setWidth, const RDialogMetrics& m) {
  return setWidth >= 1 ? setWidth : m.backgroundWidth;
}

void CMessageDialog::Layout(int setX, int setY, int setWidth, int setHeight, const RDialogMetrics& m) {
  int cw = ClientWidth(setWidth, m);
  textRect_ = {24, 16, cw - 48, m.textHeight};
  // With a text height of 40 and buttons of 25 this gives 40 + 25 + 48 = 113, so the buttons start
  // at 72, 16 below the text. An entry box of 20 adds 36.
  int ch = setHeight >= 1 ? setHeight : m.textHeight + m.buttonHeight + 48 + (entry_ ? m.boxHeight + 16 : 0);
  int top = ch - m.buttonHeight - 16;
  buttons_[0].rect = {24, top, m.buttonWidth, m.buttonHeight};
  // At a width of 320 with buttons of 80, the three start at 24, 120 and 216. Hidden buttons keep
  // their places, so a lone button 2 is centred.
  buttons_[1].rect = {(cw - m.buttonWidth) / 2, top, m.buttonWidth, m.buttonHeight};
  buttons_[2].rect = {cw - m.buttonWidth - 24, top, m.buttonWidth, m.buttonHeight};
  boxRect_ = {24, top - m.boxHeight - 16, cw - 48, m.boxHeight};
  window_.w = cw;
  window_.h = ch;
  window_.x = setX >= 0 ? setX : (m.areaWidth - cw) / 2;
  window_.y = setY >= 0 ? setY : (m.areaHeight - ch) / 2;
}

int CMessageDialog::FirstVisible() const {
  for (int n = 1; n <= 3; ++n)
    if (buttons_[size_t(n - 1)].visible) return n;
  return 0;
}

void CMessageDialog::Choose(int n) {
  if (done_) return;
  result_ = n;
  done_ = true;
}

void CMessageDialog::KeyDown(int code, bool alt) {
  if (done_) return;
  if (code == kEscape) return Close();
  // In an entry dialog Space is a character of the text, so it must not choose a button.
  if (code == kEnter || (code == kSpace && !entry_)) {
    if (entry_) return Choose(2);
    return Choose(FirstVisible());
  }
  if (alt && !entry_)
    for (int n = 1; n <= 3; ++n) {
      const RDialogButton& b = buttons_[size_t(n - 1)];
      // Letter key codes are those of the capitals, so the hot key is raised before comparing. Hot
      // keys typed without Alt are handled in KeyChar.
      if (b.visible && b.hotKey != 0 && code == static_cast<unsigned char>(Upper(b.hotKey))) return Choose(n);
    }
}

void CMessageDialog::KeyChar(uint8_t c) {
  if (done_) return;
  if (entry_) {
    if (c == 8) {
      if (selected_) entryText_.clear();
      else if (!entryText_.empty()) entryText_.pop_back();
      selected_ = false;
    } else if (c >= 32) {
      // The initial text counts as selected as a whole, so the first typed character replaces it:
      // "abc" followed by x gives "x".
      if (selected_) entryText_.clear();
      selected_ = false;
      entryText_.push_back(char(c));
    }
    return;
  }
  if (c == kSpace) return;  // chooses through KeyDown
  for (int n = 1; n <= 3; ++n) {
    const RDialogButton& b = buttons_[size_t(n - 1)];
    if (b.visible && b.hotKey != 0 && Upper(char(c)) == Upper(b.hotKey)) return Choose(n);
  }
}

int CMessageDialog::ButtonAt(int x, int y) const {
  for (int n = 1; n <= 3; ++n) {
    const RDialogButton& b = buttons_[size_t(n - 1)];
    if (b.visible && b.rect.Contains(x, y)) return n;
  }
  return 0;
}

void CMessageDialog::MouseMove(int x, int y) {
  mouseX_ = x;
  mouseY_ = y;
}

void CMessageDialog::MouseDown() { pressed_ = ButtonAt(mouseX_, mouseY_); }

void CMessageDialog::MouseUp() {
  int n = pressed_;
  pressed_ = 0;
  // A click counts only when pressed and released over the same button; sliding off before letting
  // go cancels it.
  if (n != 0 && ButtonAt(mouseX_, mouseY_) == n) Choose(n);
}

int CMessageDialog::ButtonState(int n) const {
  // A pressed button looks normal while the pointer is away from it and pressed again once the
  // pointer returns.
  if (ButtonAt(mouseX_, mouseY_) != n) return 0;
  return pressed_ == n ? 2 : 1;
}
