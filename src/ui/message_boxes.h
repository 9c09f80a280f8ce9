// The message window's three uses, for the game functions, the actions
// and the high-score table alike: buttons, text entry and the popup menu.
// With a window the player answers; headless, each takes the next
// scripted answer (VANTORQ_ANSWERS) or its default, and writes what it
// shows and the answer taken to standard error. All of them clear the
// keyboard and mouse state afterwards.
#pragma once

#include <string>

// Buttons 1..3 (empty captions are left out); the chosen button, 0 when
// closed with Escape. `kind` names the dialog on standard error. A plain
// message (`takesAnswer` false) takes no scripted answer.
int ShowDialog(const std::string& kind, const std::string& text, const std::string& caption1,
               const std::string& caption2, const std::string& caption3, bool takesAnswer = true);
// The entry box's text when the window closes, however it closed;
// `cancelled` (when given) tells whether that was Escape.
std::string AskText(const std::string& kind, const std::string& prompt, const std::string& initial,
                    bool* cancelled = nullptr);
// The chosen item's number, `fallback` when the menu was dismissed. (x, y)
// in drawing-area pixels.
int PopupMenu(int x, int y, const std::string& items, int fallback);

// How a scripted answer chooses a button: "escape" (or "esc") closes
// without one; a caption without its "&" (any case) or a visible button's
// number chooses it; for Yes/No questions the yes and no words too. -1:
// not an answer for this dialog.
int ButtonForAnswer(const std::string& answer, const std::string& caption1, const std::string& caption2,
                    const std::string& caption3);
