/*
 * Shows a debug view in ImGui windows and turns clicks, keys and dialog answers into requests.
 * Frame stores the view and the request list in members, then draws the main window and the
 * information windows from them. In the main window, menu entries, tool buttons, shortcuts and
 * double clicks go through Choose, which either adds a request through Ask or opens a dialog whose
 * answer becomes one later. Events come in apart from the drawing, through a claimer that offers
 * them to each surface in turn.
 */
#include "platform/sdl/debug_window_sdl.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <map>
#include <vector>

#include "platform/sdl/debug_window_surface.h"
#include "platform/sdl/debug_window_dialogs.h"
#include "platform/sdl/sdl_window.h"
#include "platform/system_font.h"

namespace platform::sdl {

namespace {

using A = EDebugAction;

// The actions as the menus and the tool bar show them.
struct RActionText {
  A action;
  const char* caption;
  const char* hint;
  const char* shortcut;
};
// One row per action, looked up by Text, so the order is free except that the first row is also
// the fallback. A null hint or shortcut means that there is none to show.
constexpr RActionText kActions[] = {
    {A::Run, "Run", "Run or resume the game", "Ctrl+Alt+R"},
    {A::Pause, "Pause", "Pause the game", "Ctrl+Alt+P"},
    {A::Step, "Step", "Take a single step", "Ctrl+Alt+S"},
    {A::Restart, "Restart", "Restart the game", "Ctrl+Alt+N"},
    {A::Stop, "Stop", "Ends the game", "Alt+F4"},
    {A::WatchAdd, "Add", "Add an expression to watch", "Ctrl+A"},
    {A::WatchChange, "Change", "Change the selected watch expression", "Ctrl+H"},
    {A::WatchDelete, "Delete", "Delete the selected watch expression", "Del"},
    {A::WatchClear, "Clear", "Clear all watch expressions", "Ctrl+C"},
    {A::WatchLoad, "Load ...", "Load the watch expressions from a file", "Ctrl+L"},
    {A::WatchSave, "Save ...", "Save the watched expressions to a file", "Ctrl+S"},
    {A::ExecuteCode, "Execute Code ...", "Execute a piece of code", "Ctrl+E"},
    {A::SetSpeed, "Set Speed ...", "Set the speed of the game", nullptr},
    {A::ShowGlobal, "Show Global Variables", "Show the most important global variables", nullptr},
    {A::ShowLocal, "Show Local Variables", "Show the variables local to an instance", nullptr},
    {A::ShowInstances, "Show Instances", "Shows all the instances", nullptr},
    {A::ShowMessages, "Show Messages", nullptr, nullptr},
};

const RActionText& Text(A a) {
  for (const RActionText& t : kActions)
    if (t.action == a) return t;
  return kActions[0];
}

// The font of the information windows: "Courier New" at 8 points, or the
// face the system gives for it.
std::string MonoFontFile() {
  // The result is empty when no font can be opened; CImGuiSurface::Open then loads no second font
  // and the text is drawn in ImGui's default one.
  std::unique_ptr<CSystemFont> font = CSystemFont::Open("Courier New", 8, false, false);
  return font ? font->FilePath() : std::string();
}
// Points to pixels at 96 dots per inch: 8 * 96 / 72 is about 10.67.
constexpr float kMonoPixels = 8.0f * 96.0f / 72.0f;

class CSDLDebugWindow : public IDebugWindow {
 public:
  bool Open() {
    if (!main_.Open("Debug Information", 10, 10, 276, 400, true)) return false;
    // The claimer captures this object, so it must be removed before the object goes. It is added
    // only after the main surface is open.
    claimer_ = AddSDLEventClaimer([this](const SDL_Event& e) { return Claim(e); });
    return true;
  }
  ~CSDLDebugWindow() override {
    // The destructor body runs before the members are destroyed, so no event can reach a surface
    // that is already gone. A negative id means that Open failed before a claimer was added.
    if (claimer_ >= 0) RemoveSDLEventClaimer(claimer_);
  }

  void Frame(const RDebugView& view, std::vector<RDebugRequest>& requests) override {
    // The events of these windows were claimed while the game window took
    // its own from the queue.
    out_ = &requests;
    view_ = &view;
    // Closing is only requested here. The window stays until the view says that it is no longer
    // shown.
    if (main_.TakeCloseRequest()) Ask(A::CloseWindow);
    main_.Show(view.shown);
    if (main_.Shown()) DrawMain();
    // Drawn even while the main window is hidden, since each information window has its own open
    // flag.
    DrawInfoWindows();
    // Requests can be added only during Frame; the list belongs to the caller.
    out_ = nullptr;
  }

 private:
  bool Claim(const SDL_Event& e) {
    if (main_.Claim(e)) return true;
    for (auto& [index, surface] : info_)
      if (surface->Claim(e)) return true;
    return false;
  }

  void Ask(A action, int index = -1, const std::string& text = "") {
    out_->push_back(RDebugRequest{action, index, text});
  }

  // Tells whether an action makes sense now. Run and Step need a running game that is paused,
  // Pause one that is not paused, Restart and Stop either of the two; the rest are open at any
  // time.
  bool Enabled(A a) const {
    bool running = view_->running && !view_->paused, paused = view_->running && view_->paused;
    switch (a) {
      case A::Run:
      case A::Step: return paused;
      case A::Pause: return running;
      case A::Restart:
      case A::Stop: return view_->running;
      default: return true;
    }
  }

  int SelectedRow() const { return selected_; }

  // What an action does when chosen: some ask first.
  void Choose(A a) {
    // Menus and buttons are greyed out already, but shortcuts come here unchecked, so the test has
    // to be made again.
    if (!Enabled(a)) return;
    int rows = int(view_->expressions.size());
    switch (a) {
      case A::WatchAdd: dialogs_.Query("Provide an expression.", "Please type in the expression", "", a, -1); break;
      case A::WatchChange:
        // The row after the last expression is the empty one. Changing it adds a new expression
        // instead: with 3 expressions, row 2 is edited in place while row 3 asks for an addition.
        if (selected_ < rows)
          dialogs_.Query("Provide an expression.", "Please type in the expression", view_->expressions[size_t(selected_)],
                         a, selected_);
        else
          dialogs_.Query("Provide an expression.", "Please type in the expression", "", A::WatchAdd, -1);
        break;
      case A::WatchDelete:
        // The empty row has nothing to delete, so no request is made for it.
        if (selected_ < rows) Ask(a, selected_);
        break;
      case A::WatchLoad: dialogs_.File(false, a, -1); break;
      case A::WatchSave: dialogs_.File(true, a, -1); break;
      // Starts from the code run last, so that it can be repeated or altered.
      case A::ExecuteCode: dialogs_.Query("Execute some code.", "Please type in the code", view_->lastCode, a, -1, true); break;
      case A::SetSpeed:
        dialogs_.Query("Changing Game Speed.", "Please provide the new speed", std::to_string(view_->roomSpeed), a, -1);
        break;
      case A::ShowLocal:
        dialogs_.Query("Showing Local Variables.", "Please provide the instance id or object name.", "", a, -1);
        break;
      default: Ask(a); break;
    }
  }

  void MenuEntry(A a) {
    const RActionText& t = Text(a);
    // ImGui only prints the shortcut beside the caption; the keys themselves are handled in
    // Shortcuts.
    if (ImGui::MenuItem(t.caption, t.shortcut, false, Enabled(a))) Choose(a);
    if (t.hint && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", t.hint);
  }

  void ToolButton(A a, const char* hint = nullptr) {
    const RActionText& t = Text(a);
    ImGui::BeginDisabled(!Enabled(a));
    if (ImGui::SmallButton(t.caption)) Choose(a);
    ImGui::EndDisabled();
    // A disabled item does not count as hovered by default, so the flag is what keeps the hint on
    // greyed buttons. Without a hint argument the table's hint is used and must not be null, as it
    // is for ShowMessages.
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ImGui::SetTooltip("%s", hint ? hint : t.hint);
  }

  void Shortcuts() {
    ImGuiIO& io = ImGui::GetIO();
    // While a text field has the keyboard, Ctrl+A, Ctrl+C or Del must edit its text and not the
    // watch list. An open dialog blocks the shortcuts as well.
    if (io.WantTextInput || dialogs_.Busy()) return;
    // Keys are looked up by SDL scancode, and false turns off key repeat, so a held key acts once.
    auto pressed = [](SDL_Scancode k) { return ImGui::IsKeyPressed(int(k), false); };
    bool ctrl = io.KeyCtrl, alt = io.KeyAlt;
    if (ctrl && alt) {
      if (pressed(SDL_SCANCODE_R)) Choose(A::Run);
      if (pressed(SDL_SCANCODE_P)) Choose(A::Pause);
      if (pressed(SDL_SCANCODE_S)) Choose(A::Step);
      if (pressed(SDL_SCANCODE_N)) Choose(A::Restart);
      // Leaving here keeps Ctrl+Alt+S, a step, from also counting as Ctrl+S, which saves the
      // watches.
      return;
    }
    if (alt && pressed(SDL_SCANCODE_F4)) Choose(A::Stop);
    if (ctrl) {
      if (pressed(SDL_SCANCODE_A)) Choose(A::WatchAdd);
      if (pressed(SDL_SCANCODE_H)) Choose(A::WatchChange);
      if (pressed(SDL_SCANCODE_C)) Choose(A::WatchClear);
      if (pressed(SDL_SCANCODE_L)) Choose(A::WatchLoad);
      if (pressed(SDL_SCANCODE_S)) Choose(A::WatchSave);
      if (pressed(SDL_SCANCODE_E)) Choose(A::ExecuteCode);
    } else if (pressed(SDL_SCANCODE_DELETE)) {
      Choose(A::WatchDelete);
    }
  }

  void DrawMain() {
    main_.BeginFrame();
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    // The ImGui window is laid over the whole system window every frame, so it follows when the
    // user resizes that.
    ImGui::SetNextWindowPos(vp->Pos);
    ImGui::SetNextWindowSize(vp->Size);
    ImGui::Begin("##debug", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_MenuBar | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus);
    if (ImGui::BeginMenuBar()) {
      if (ImGui::BeginMenu("Run")) {
        for (A a : {A::Run, A::Pause, A::Step}) MenuEntry(a);
        ImGui::Separator();
        for (A a : {A::Restart, A::Stop}) MenuEntry(a);
        ImGui::EndMenu();
      }
      if (ImGui::BeginMenu("Watch")) {
        for (A a : {A::WatchAdd, A::WatchChange, A::WatchDelete, A::WatchClear}) MenuEntry(a);
        ImGui::Separator();
        for (A a : {A::WatchLoad, A::WatchSave}) MenuEntry(a);
        ImGui::EndMenu();
      }
      if (ImGui::BeginMenu("Tools")) {
        for (A a : {A::ExecuteCode, A::SetSpeed}) MenuEntry(a);
        ImGui::Separator();
        for (A a : {A::ShowGlobal, A::ShowLocal, A::ShowInstances, A::ShowMessages}) MenuEntry(a);
        ImGui::EndMenu();
      }
      ImGui::EndMenuBar();
    }
    for (A a : {A::Run, A::Pause, A::Step, A::Restart}) {
      ToolButton(a);
      // SameLine after every button of the loop keeps the Stop button that follows on the same
      // row.
      ImGui::SameLine();
    }
    ToolButton(A::Stop, "End the game");
    for (A a : {A::WatchAdd, A::WatchChange, A::WatchDelete}) {
      ToolButton(a);
      ImGui::SameLine();
    }
    ToolButton(A::WatchClear);
    ImGui::Separator();
    DrawWatchTable();
    DrawStatusBar();
    Shortcuts();
    // Choose may have run inside a menu, where it only stored the question. The pop-up is opened
    // here, at the level of the main ImGui window, because ImGui ties a pop-up's id to the place
    // where it is opened. Coming after Shortcuts, it also shows a question asked by a key in the
    // same frame.
    dialogs_.Draw(*out_);
    ImGui::End();
    main_.EndFrame();
  }

  void DrawWatchTable() {
    float statusHeight = ImGui::GetFrameHeightWithSpacing();
    // The table takes the height that is left after one line is set aside for the status bar.
    ImVec2 size(0, ImGui::GetContentRegionAvail().y - statusHeight);
    int rows = int(view_->expressions.size());
    // The list can shrink between frames. With row 4 selected and 2 expressions left, the
    // selection moves to 2, the empty row; a selection equal to the row count is valid.
    if (selected_ > rows) selected_ = rows;
    ImGuiTableFlags flags = ImGuiTableFlags_Borders | ImGuiTableFlags_Resizable | ImGuiTableFlags_ScrollY |
                            ImGuiTableFlags_RowBg;
    // EndTable may be called only when BeginTable returned true.
    if (!ImGui::BeginTable("watches", 2, flags, size)) return;
    // Keeps the header row in sight while the rows scroll.
    ImGui::TableSetupScrollFreeze(0, 1);
    ImGui::TableSetupColumn("Expression");
    ImGui::TableSetupColumn("Value");
    ImGui::TableHeadersRow();
    // Every expression, then the empty row where new ones go.
    for (int r = 0; r <= rows; ++r) {
      ImGui::TableNextRow();
      ImGui::TableNextColumn();
      // ImGui derives ids from labels, so the row number is needed to tell equal expressions apart
      // and to give the empty label an id.
      ImGui::PushID(r);
      const char* expression = r < rows ? view_->expressions[size_t(r)].c_str() : "";
      if (ImGui::Selectable(expression, selected_ == r,
                            ImGuiSelectableFlags_SpanAllColumns | ImGuiSelectableFlags_AllowDoubleClick)) {
        // The selection is set first because Choose acts on the selected row; a double click on
        // the empty row therefore adds an expression.
        selected_ = r;
        if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) Choose(A::WatchChange);
      }
      ImGui::TableNextColumn();
      if (r < rows) ImGui::TextUnformatted(view_->values[size_t(r)].c_str());
      ImGui::PopID();
    }
    ImGui::EndTable();
  }

  void DrawStatusBar() {
    ImGui::Separator();
    float x = ImGui::GetCursorPosX();
    const float widths[3] = {60, 60, 200};
    for (int i = 0; i < 3; ++i) {
      // The positions are counted from the window's left edge, so the panels start at x, x + 60
      // and x + 120 whatever the length of their texts.
      if (i > 0) ImGui::SameLine(x);
      ImGui::TextUnformatted(view_->panels[i].c_str());
      x += widths[i];
    }
  }

  void DrawInfoWindows() {
    // Looked up once, on the first call, and kept for later windows.
    static const std::string font = MonoFontFile();
    for (size_t i = 0; i < view_->windows.size(); ++i) {
      const RDebugInfoWindow& w = view_->windows[i];
      auto it = info_.find(i);
      if (!w.open) {
        // A closed window is hidden and its surface kept, so opening it again needs no new GL
        // context.
        if (it != info_.end()) it->second->Show(false);
        continue;
      }
      if (it == info_.end()) {
        auto surface = std::make_unique<CImGuiSurface>();
        // Along the right edge of the screen, out of the game window's way.
        SDL_DisplayMode desk;
        int right = SDL_GetDesktopDisplayMode(0, &desk) == 0 ? desk.w : 1024;
        // Staggers new windows by 24 pixels and starts over after eight. On a desktop 1920 wide,
        // the third window has offset 48 and opens at x = 1490 - 48 = 1442, y = 58.
        int offset = int(info_.size() % 8) * 24;
        // On failure nothing is stored in the map, so the next frame tries again.
        if (!surface->Open(w.caption, std::max(300, right - 430) - offset, 10 + offset, 420, 360, true, font,
                           kMonoPixels))
          continue;
        it = info_.emplace(i, std::move(surface)).first;
        infoDialogs_[i];
      }
      CImGuiSurface& s = *it->second;
      if (s.TakeCloseRequest()) {
        // The surface is not drawn in this frame; it is hidden once the view reports the window as
        // closed.
        Ask(A::CloseInfo, int(i));
        continue;
      }
      s.SetCaption(w.caption);
      s.Show(true);
      DrawInfo(s, int(i), w);
    }
  }

  void DrawInfo(CImGuiSurface& s, int index, const RDebugInfoWindow& w) {
    s.BeginFrame();
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(vp->Pos);
    ImGui::SetNextWindowSize(vp->Size);
    ImGui::Begin("##info", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
    // Each window has its own dialogs, since a pop-up lives in the ImGui context of the surface
    // that draws it.
    CDebugDialogs& dialogs = infoDialogs_[size_t(index)];
    if (ImGui::SmallButton("Save")) dialogs.File(true, A::SaveInfo, index);
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Save the information");
    ImGui::SameLine();
    if (ImGui::SmallButton("Print")) Ask(A::PrintInfo, index);
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Print the information");
    if (s.MonoFont()) ImGui::PushFont(s.MonoFont());
    // A read-only view keeps its own scrolling, so the first visible line
    // stays when the text is replaced.
    std::string text;
    text.reserve(w.text.size());
    // ImGui breaks lines at the line feed alone, so carriage returns are dropped and not drawn as
    // characters.
    for (char c : w.text)
      if (c != '\r') text.push_back(c);
    ImGui::InputTextMultiline("##text", &text, ImGui::GetContentRegionAvail(), ImGuiInputTextFlags_ReadOnly);
    // Popped before the dialogs are drawn, so that they use the default font.
    if (s.MonoFont()) ImGui::PopFont();
    dialogs.Draw(*out_);
    ImGui::End();
    s.EndFrame();
  }

  CImGuiSurface main_;
  // Keyed by the window's index in the view, the same index that requests carry.
  std::map<size_t, std::unique_ptr<CImGuiSurface>> info_;
  std::map<size_t, CDebugDialogs> infoDialogs_;
  CDebugDialogs dialogs_;
  int claimer_ = -1;
  // From 0 to the number of expressions; the upper end stands for the empty row.
  int selected_ = 0;
  const RDebugView* view_ = nullptr;
  std::vector<RDebugRequest>* out_ = nullptr;
};

}  // namespace

std::unique_ptr<IDebugWindow> CreateDebugWindow() {
  auto w = std::make_unique<CSDLDebugWindow>();
  // Destroying the half-made window is fine here, as its claimer id is still -1.
  if (!w->Open()) return nullptr;
  return w;
}

}  // namespace platform::sdl
