// The questions of the debug window, drawn as ImGui pop-ups inside the
// window that asks: a line of text under a title and a prompt (Execute Code
// takes several lines), and a file name for loading or saving with the
// window's filter, its default extension, a check that a file to load
// exists and a question before one is overwritten.
#pragma once

#include <string>
#include <vector>

#include "platform/debug_window.h"

namespace platform::sdl {

class CDebugDialogs {
 public:
  void Query(const std::string& title, const std::string& prompt, const std::string& initial, EDebugAction action,
             int index, bool multiline = false);
  void File(bool save, EDebugAction action, int index);
  bool Busy() const { return kind_ != EKind::None; }
  // Draws the open question; an answer becomes a request.
  void Draw(std::vector<RDebugRequest>& requests);

 private:
  enum class EKind { None, Query, Open, Save, Replace };
  void Close();
  EKind kind_ = EKind::None;
  bool justOpened_ = false;
  bool multiline_ = false;
  std::string title_, prompt_, text_, problem_;
  int filter_ = 0;  // 0 text files, 1 all files
  EDebugAction action_ = EDebugAction::Run;
  int index_ = -1;
};

// The name with ".txt" added when it has no extension.
std::string WithDefaultExtension(const std::string& name);

}  // namespace platform::sdl
