// The system clipboard as the game library sees it. The SDL build installs
// its clipboard at start-up; until then (headless runs, tests) a clipboard
// kept in memory stands in, so a game that copies and pastes within itself
// still works.
#pragma once

#include <string>

class IClipboard {
 public:
  virtual ~IClipboard() = default;
  virtual bool HasText() = 0;
  virtual std::string GetText() = 0;  // "" when it holds no text
  virtual void SetText(const std::string& text) = 0;
};

class CMemoryClipboard : public IClipboard {
 public:
  bool HasText() override { return has_; }
  std::string GetText() override { return text_; }
  void SetText(const std::string& text) override { text_ = text; has_ = true; }

 private:
  std::string text_;
  bool has_ = false;
};

IClipboard& Clipboard();
// Null restores the in-memory clipboard (emptied).
void SetClipboard(IClipboard* clipboard);
