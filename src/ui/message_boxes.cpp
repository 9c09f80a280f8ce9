/*
 * Puts a question, a text entry or a menu to the player, or settles it without one. ShowDialog,
 * AskText and PopupMenu each branch on ModalInteractive: with a player, the window runs and its
 * model holds the result; otherwise the next scripted answer or a default is taken, reported and
 * followed by ClearInput. The calls draw on the same run of scripted answers, so their order
 * decides which dialog gets which answer.
 */
#include "ui/message_boxes.h"

#include <cctype>

#include "input/input.h"
#include "platform/dialog_answers.h"
#include "platform/dialogs.h"
#include "ui/message_dialog.h"
#include "ui/message_window.h"
#include "ui/popup_menu.h"

namespace {

std::string Lower(std::string s) {
  // The cast matters because tolower is undefined for negative values, which bytes above 127
  // become where char is signed.
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Label(const std::string& caption) {
  std::string label;
  char hot = 0;
  SplitCaption(caption, label, hot);
  return label;
}

std::string ButtonList(const CMessageDialog& d) {
  std::string list;
  for (int n = 1; n <= 3; ++n) {
    if (!d.Button(n).visible) continue;
    if (!list.empty()) list += "/";
    list += d.Button(n).label;
  }
  return list;
}

std::string Chosen(const CMessageDialog& d, int n) {
  if (n == 0) return "Escape";
  return d.Button(n).label;
}

}  // namespace

int ButtonForAnswer(const std::string& answer, const std::string& caption1, const std::string& caption2,
                    const std::string& caption3) {
  const std::string a = Lower(answer);
  if (a == "escape" || a == "esc") return 0;
  const std::string* captions[3] = {&caption1, &caption2, &caption3};
  // Captions are compared before digits, so a button captioned "2" is chosen by that text even
  // when it is button 3.
  for (int n = 1; n <= 3; ++n)
    if (!captions[n - 1]->empty() && Lower(Label(*captions[n - 1])) == a) return n;
  // The yes and no words work only for this exact set of captions, where No is button 3 and the
  // middle one is left out.
  if (caption1 == "Yes" && caption2.empty() && caption3 == "No") {
    bool yes = false;
    if (ParseYesNoAnswer(answer, yes)) return yes ? 1 : 3;
  }
  if (a.size() == 1 && a[0] >= '0' && a[0] <= '3') {
    int n = a[0] - '0';
    // 0 stands for Escape and needs no caption; testing it first also keeps the index n - 1 from
    // going below zero. For a Yes/No question "2" names a button left out, so the result is -1.
    if (n == 0 || !captions[n - 1]->empty()) return n;
  }
  return -1;
}

int ShowDialog(const std::string& kind, const std::string& text, const std::string& caption1,
               const std::string& caption2, const std::string& caption3, bool takesAnswer) {
  CMessageDialog dialog = CMessageDialog::Buttons(text, caption1, caption2, caption3);
  if (ModalInteractive()) {
    PresentMessageDialog(dialog, kind);
    return dialog.Result();
  }
  PresentMessageDialog(dialog, kind);
  // A plain message leaves the scripted answers alone, so they stay in step with the dialogs that
  // do ask something.
  if (!takesAnswer) {
    ReportHeadlessDialog(kind + ": " + text);
    ClearInput();
    return dialog.FirstVisible();
  }
  // The default is what Enter chooses.
  int chosen = dialog.FirstVisible();
  std::string answer, note;
  if (platform::NextScriptedAnswer(answer)) {
    int n = ButtonForAnswer(answer, caption1, caption2, caption3);
    // 0 is a real choice (Escape), so only -1 falls back to the default.
    if (n >= 0) chosen = n;
    else note = " (answer \"" + answer + "\" is none of these; default taken)";
  }
  ReportHeadlessDialog(kind + ": " + text + " [" + ButtonList(dialog) + "] -> " + Chosen(dialog, chosen) + note);
  ClearInput();
  return chosen;
}

std::string AskText(const std::string& kind, const std::string& prompt, const std::string& initial, bool* cancelled) {
  CMessageDialog dialog = CMessageDialog::TextEntry(prompt, initial);
  if (ModalInteractive()) {
    PresentMessageDialog(dialog, kind);
    if (cancelled) *cancelled = dialog.Result() == 0;
    return dialog.EntryText();
  }
  PresentMessageDialog(dialog, kind);
  std::string text = initial, answer;
  bool escape = false;
  if (platform::NextScriptedAnswer(answer)) {
    // The words cancel and escape have this meaning only when the caller passed `cancelled`; for
    // other callers they are ordinary text and are returned as such.
    if (cancelled && (Lower(answer) == "cancel" || Lower(answer) == "escape")) escape = true;
    else text = answer;
  }
  if (cancelled) *cancelled = escape;
  ReportHeadlessDialog(kind + ": " + prompt + " [" + initial + "] -> " + (escape ? std::string("Escape") : text));
  ClearInput();
  return escape ? std::string() : text;
}

int PopupMenu(int x, int y, const std::string& items, int fallback) {
  if (ModalInteractive()) {
    CPopupMenu menu(items, x, y, fallback);
    RunModal(menu);
    return menu.Result();
  }
  std::vector<RMenuItem> list = ParseMenuItems(items);
  if (ModalFrameWanted()) {
    CPopupMenu menu(items, x, y, fallback);
    SaveModalFrame(menu, "menu");
  }
  int chosen = fallback;
  std::string answer, shown;
  bool have = platform::NextScriptedAnswer(answer);
  for (const RMenuItem& item : list) {
    if (item.separator) continue;
    if (!shown.empty()) shown += "/";
    shown += item.label;
    // The loop goes on after a match because it also builds the list for the report. If two items
    // match, the later one is chosen.
    if (have && (Lower(item.label) == Lower(answer) || std::to_string(item.number) == answer)) chosen = item.number;
  }
  ReportHeadlessDialog("show_menu: [" + shown + "] -> " + std::to_string(chosen));
  ClearInput();
  return chosen;
}
