/*
 * Asks one question at a time in a modal pop-up and turns the answer into an RDebugRequest. Query
 * and File only store what to ask, with the action and index the answer belongs to; Draw then
 * opens the pop-up, reads the input and appends the request. The kind doubles as the state: None
 * means idle, and Save moves on to Replace when the named file exists.
 */
#include "platform/sdl/debug_window_dialogs.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <filesystem>

#include "platform/files.h"

namespace platform::sdl {

namespace {
constexpr const char* kFilters[] = {"Text Files (*.txt)", "All Files (*.*)"};
}  // namespace

std::string WithDefaultExtension(const std::string& name) {
  return std::filesystem::path(name).has_extension() ? name : name + ".txt";
}

void CDebugDialogs::Query(const std::string& title, const std::string& prompt, const std::string& initial,
                          EDebugAction action, int index, bool multiline) {
  kind_ = EKind::Query;
  title_ = title;
  prompt_ = prompt;
  text_ = initial;
  action_ = action;
  index_ = index;
  multiline_ = multiline;
  justOpened_ = true;
}

void CDebugDialogs::File(bool save, EDebugAction action, int index) {
  kind_ = save ? EKind::Save : EKind::Open;
  title_ = save ? "Save As" : "Open";
  prompt_ = "File name:";
  text_.clear();
  problem_.clear();
  action_ = action;
  index_ = index;
  multiline_ = false;
  justOpened_ = true;
}

void CDebugDialogs::Close() {
  kind_ = EKind::None;
  ImGui::CloseCurrentPopup();
}

void CDebugDialogs::Draw(std::vector<RDebugRequest>& requests) {
  if (kind_ == EKind::None) return;
  std::string id = title_ + "##debugdialog";
  if (justOpened_) {
    ImGui::OpenPopup(id.c_str());
    justOpened_ = false;
  }
  const ImGuiViewport* vp = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(ImVec2(vp->Pos.x + vp->Size.x * 0.5f, vp->Pos.y + vp->Size.y * 0.5f), ImGuiCond_Appearing,
                          ImVec2(0.5f, 0.5f));
  ImGui::SetNextWindowSize(ImVec2(vp->Size.x * 0.95f, 0), ImGuiCond_Appearing);
  // A false result while a question is stored means that the pop-up is no longer open. Going back
  // to None keeps Busy from staying true.
  if (!ImGui::BeginPopupModal(id.c_str(), nullptr, ImGuiWindowFlags_NoSavedSettings)) {
    kind_ = EKind::None;
    return;
  }
  bool ok = false, cancel = false;
  if (kind_ == EKind::Replace) {
    ImGui::TextWrapped("%s already exists.\nDo you want to replace it?", text_.c_str());
    ok = ImGui::Button("Yes");
    ImGui::SameLine();
    cancel = ImGui::Button("No");
  } else {
    ImGui::TextWrapped("%s", prompt_.c_str());
    if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
    // The comma expression makes the multi-line field yield false, so Enter adds a line there and
    // the OK button is what submits.
    bool entered = multiline_
                       ? (ImGui::InputTextMultiline("##answer", &text_, ImVec2(-1, ImGui::GetTextLineHeight() * 8)), false)
                       : ImGui::InputText("##answer", &text_, ImGuiInputTextFlags_EnterReturnsTrue);
    if (kind_ != EKind::Query) {
      ImGui::Combo("##filter", &filter_, kFilters, 2);
      if (!problem_.empty()) ImGui::TextWrapped("%s", problem_.c_str());
    }
    ok = ImGui::Button("OK") || entered;
    ImGui::SameLine();
    cancel = ImGui::Button("Cancel") || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false);
  }
  if (cancel) {
    Close();
  } else if (ok) {
    if (kind_ == EKind::Query) {
      // An empty answer is passed on too, unlike an empty file name, which leaves the pop-up open.
      requests.push_back(RDebugRequest{action_, index_, text_});
      Close();
    } else if (!text_.empty()) {
      // A name to replace was checked already and has its extension.
      std::string file = filter_ == 0 ? WithDefaultExtension(text_) : text_;
      if (kind_ == EKind::Open && !FileExists(file)) {
        problem_ = "File not found: " + file;
      } else if (kind_ == EKind::Save && FileExists(file)) {
        // The full name is kept for the second round: "notes" under the text filter is stored as
        // "notes.txt", and after Yes it skips both checks because the kind is neither Open nor
        // Save. The title is unchanged, so the pop-up keeps its id.
        text_ = file;
        kind_ = EKind::Replace;
      } else {
        requests.push_back(RDebugRequest{action_, index_, file});
        Close();
      }
    }
  }
  ImGui::EndPopup();
}

}  // namespace platform::sdl
