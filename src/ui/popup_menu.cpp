/*
 * Turns a menu text into items and lets the player pick one by keyboard or mouse. The constructor
 * fixes the size and one rectangle per item, in the same order as the items, and drawing and hit
 * tests rely on that pairing. The highlight and the result are item numbers, not positions in the
 * list, because separators take no number. The result starts as the fallback and stays so unless
 * an item is chosen.
 */
#include "ui/popup_menu.h"

#include <algorithm>

#include "graphics/renderer.h"

namespace {

constexpr int kSeparatorHeight = 8, kPadding = 4;

}  // namespace

// "Open|-|Quit" gives number 0, a separator and number 1. Empty pieces count as items too, so an
// empty text still yields one.
std::vector<RMenuItem> ParseMenuItems(const std::string& text) {
  std::vector<RMenuItem> items;
  int number = 0;
  size_t start = 0;
  for (;;) {
    size_t bar = text.find('|', start);
    std::string piece = text.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    RMenuItem item;
    if (piece == "-") {
      item.separator = true;
    } else {
      char hot = 0;
      SplitCaption(piece, item.label, hot);
      item.number = number++;
    }
    items.push_back(item);
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return items;
}

CPopupMenu::CPopupMenu(const std::string& text, int x, int y, int fallback)
    : items_(ParseMenuItems(text)), result_(fallback) {
  int lh = paint_.LineHeight(font_);
  int rowHeight = std::max(lh, 8) + kPadding;
  int width = 60;
  for (const RMenuItem& item : items_) width = std::max(width, paint_.TextWidth(font_, item.label) + 32);
  // Starts at 2 for the one-pixel frame above and below the rows.
  int height = 2;
  for (const RMenuItem& item : items_) height += item.separator ? kSeparatorHeight : rowHeight;
  int areaW = DrawingWidth(), areaH = DrawingHeight();
  // A menu that would cross the right or bottom edge is pushed back; one larger than the area
  // starts at 0 and runs over the far edge.
  if (x + width > areaW) x = std::max(0, areaW - width);
  if (y + height > areaH) y = std::max(0, areaH - height);
  rect_ = {std::max(0, x), std::max(0, y), width, height};
  int top = rect_.y + 1;
  for (const RMenuItem& item : items_) {
    int h = item.separator ? kSeparatorHeight : rowHeight;
    rects_.push_back({rect_.x + 1, top, width - 2, h});
    top += h;
  }
}

int CPopupMenu::ItemAt(int x, int y) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (!items_[i].separator && rects_[i].Contains(x, y)) return items_[i].number;
  return -1;
}

void CPopupMenu::Move(int by) {
  int count = 0;
  for (const RMenuItem& item : items_) count += item.separator ? 0 : 1;
  if (count == 0) return;
  // Without a highlight, Down starts at the first item and Up at the last. Otherwise it wraps
  // round: with 3 items, Up from 0 gives (0 - 1 + 3) % 3 = 2.
  highlighted_ = highlighted_ < 0 ? (by > 0 ? 0 : count - 1) : (highlighted_ + by + count) % count;
}

void CPopupMenu::KeyDown(int code, bool) {
  if (code == 27) done_ = true;
  else if (code == 38) Move(-1);
  else if (code == 40) Move(1);
  else if (code == 13 && highlighted_ >= 0) {
    result_ = highlighted_;
    done_ = true;
  }
}

void CPopupMenu::MouseMove(int x, int y) {
  lastX_ = x;
  lastY_ = y;
  int n = ItemAt(x, y);
  // Leaving the items keeps the last highlight, so Enter can still choose it.
  if (n >= 0) highlighted_ = n;
}

// A click on an item chooses it; a click anywhere else dismisses the menu.
void CPopupMenu::MouseUp(int) {
  // The release carries no position, so the last move's is used. Before any move it is (-1, -1),
  // which hits nothing.
  int n = ItemAt(lastX_, lastY_);
  if (n >= 0) result_ = n;
  done_ = true;
}

void CPopupMenu::Draw() {
  FillDialogRect(rect_.x, rect_.y, rect_.w, rect_.h, 0xF0F0F0, 1);
  FrameDialogRect(rect_.x, rect_.y, rect_.w, rect_.h, 0x808080, 1);
  int lh = paint_.LineHeight(font_);
  for (size_t i = 0; i < items_.size(); ++i) {
    const RDialogRect& r = rects_[i];
    if (items_[i].separator) {
      FillDialogRect(r.x + 2, r.y + r.h / 2, r.w - 4, 1, 0xA0A0A0, 1);
      continue;
    }
    // Separators must be dealt with before this test: their number -1 equals the "no highlight"
    // value.
    bool lit = items_[i].number == highlighted_;
    if (lit) FillDialogRect(r.x, r.y, r.w, r.h, 0xD77800, 1);
    paint_.DrawText(font_, r.x + 16, r.y + (r.h - lh) / 2, items_[i].label, lit ? 0xFFFFFF : 0, 1);
  }
}
