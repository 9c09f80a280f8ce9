/*
 * Turns one line of text into an RDebugCommand without carrying anything out. SplitArguments cuts
 * the line into words, and ParseDebugCommand looks up the first one in kForms and checks the rest
 * against that row's argument letters. The dump command is handled before the table because it has
 * no window action. Captions are only stored here; the caller has to find the window they name.
 */
#include "debugger/debug_commands.h"

#include <vector>

#include "debugger/info_texts.h"

namespace {

using platform::EDebugAction;

// Words and quoted texts; false for a quote left open.
bool SplitArguments(const std::string& text, std::vector<std::string>& out) {
  // An empty pair of quotes still yields an argument, an empty one. A closing quote ends its
  // argument even with no blank after it, so "a"b gives two, while a quote in the middle of a bare
  // word is an ordinary character.
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ' || text[i] == '\t') {
      ++i;
      continue;
    }
    std::string arg;
    if (text[i] == '"') {
      ++i;
      bool closed = false;
      while (i < text.size()) {
        char c = text[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        // Only a quote or a backslash can be escaped; before any other character the backslash is
        // kept. The escaped character skips the test for the closing quote.
        if (c == '\\' && i < text.size() && (text[i] == '"' || text[i] == '\\')) c = text[i++];
        arg.push_back(c);
      }
      if (!closed) return false;
    } else {
      while (i < text.size() && text[i] != ' ' && text[i] != '\t') arg.push_back(text[i++]);
    }
    out.push_back(arg);
  }
  return true;
}

// Each letter in arguments stands for one argument, so the length of that string is also the
// number required.
struct RCommandForm {
  const char* name;
  EDebugAction action;
  const char* arguments;  // r: a row, t: a text, c: a caption, f: a file
  const char* expects;
};

constexpr RCommandForm kForms[] = {
    {"run", EDebugAction::Run, "", "takes nothing"},
    {"pause", EDebugAction::Pause, "", "takes nothing"},
    {"step", EDebugAction::Step, "", "takes nothing"},
    {"restart", EDebugAction::Restart, "", "takes nothing"},
    {"stop", EDebugAction::Stop, "", "takes nothing"},
    {"close", EDebugAction::CloseWindow, "", "takes nothing"},
    {"watch_add", EDebugAction::WatchAdd, "t", "expects an expression, in double quotes when it has blanks"},
    {"watch_change", EDebugAction::WatchChange, "rt", "expects a row from 1 and an expression"},
    {"watch_delete", EDebugAction::WatchDelete, "r", "expects a row from 1"},
    {"watch_clear", EDebugAction::WatchClear, "", "takes nothing"},
    {"watch_load", EDebugAction::WatchLoad, "f", "expects a file"},
    {"watch_save", EDebugAction::WatchSave, "f", "expects a file"},
    {"execute", EDebugAction::ExecuteCode, "t", "expects code, in double quotes when it has blanks"},
    {"set_speed", EDebugAction::SetSpeed, "t", "expects the speed as typed"},
    {"show_global", EDebugAction::ShowGlobal, "", "takes nothing"},
    {"show_instances", EDebugAction::ShowInstances, "", "takes nothing"},
    {"show_messages", EDebugAction::ShowMessages, "", "takes nothing"},
    {"show_local", EDebugAction::ShowLocal, "t", "expects an instance id or an object name"},
    {"save_info", EDebugAction::SaveInfo, "cf", "expects a window's caption and a file"},
    {"close_info", EDebugAction::CloseInfo, "c", "expects a window's caption"},
};

}  // namespace

bool ParseDebugCommand(const std::string& text, RDebugCommand& out, std::string& error) {
  std::vector<std::string> args;
  if (!SplitArguments(text, args)) {
    error = "command has a quote that is not closed";
    return false;
  }
  if (args.empty()) {
    error = "expects a command";
    return false;
  }
  // A failure before this point leaves out untouched, but a later one can leave it partly filled,
  // so it is only meaningful when the result is true.
  out = RDebugCommand{};
  const std::string name = args[0];
  args.erase(args.begin());
  if (name == "dump") {
    if (args.size() != 1) {
      error = "dump expects a file, or - for standard error";
      return false;
    }
    out.dump = true;
    out.file = args[0];
    return true;
  }
  for (const RCommandForm& f : kForms) {
    if (name != f.name) continue;
    std::string kinds = f.arguments;
    bool fits = args.size() == kinds.size();
    // A wrong count skips the loop altogether, which keeps args[i] in range.
    for (size_t i = 0; fits && i < kinds.size(); ++i) {
      const std::string& a = args[i];
      switch (kinds[i]) {
        case 'r': {
          int64_t row;
          // The row is read only after it parsed. Typed row 1 becomes index 0, and the upper limit
          // keeps the cast to int exact.
          fits = ParseTypedInteger(a, row) && row >= 1 && row <= 1000000;
          out.request.index = fits ? int(row - 1) : -1;
          break;
        }
        case 't': out.request.text = a; break;
        case 'c': out.caption = a; break;
        case 'f':
          fits = !a.empty();
          // Texts and files share request.text, which works because no row of kForms has both a t
          // and an f.
          out.request.text = a;
          break;
      }
    }
    if (!fits) {
      error = name + " " + f.expects;
      return false;
    }
    out.request.action = f.action;
    return true;
  }
  // These names are written out separately from kForms, so a new command has to be added in both
  // places.
  error = "\"" + name +
          "\" is not a command (run, pause, step, restart, stop, close, watch_add, watch_change, watch_delete, "
          "watch_clear, watch_load, watch_save, execute, set_speed, show_global, show_instances, show_messages, "
          "show_local, save_info, close_info or dump)";
  return false;
}
