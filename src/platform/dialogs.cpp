/*
 * Forwards messages and questions to one installed IRunnerDialogs, adding the shared caption on
 * the way. The default implementation prints to standard error and takes its replies from the
 * scripted queue, so each question asked through it uses up one item.
 */
#include "platform/dialogs.h"

#include <cstdio>

#include "platform/dialog_answers.h"

namespace {

struct RDialogState {
  std::unique_ptr<IRunnerDialogs> dialogs = std::make_unique<CHeadlessDialogs>();
  std::string caption;
};

RDialogState& State() {
  static RDialogState state;
  return state;
}

std::string LowerCase(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

}  // namespace

bool ParseYesNoAnswer(const std::string& answer, bool& yes) {
  std::string a = LowerCase(answer);
  if (a == "yes" || a == "y" || a == "1" || a == "true" || a == "ok") { yes = true; return true; }
  if (a == "no" || a == "n" || a == "0" || a == "false" || a == "cancel") { yes = false; return true; }
  return false;
}

void CHeadlessDialogs::ShowMessage(const std::string& caption, const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  std::fflush(stderr);
}

bool CHeadlessDialogs::AskYesNo(const std::string& caption, const std::string& text, bool defaultAnswer) {
  bool yes = defaultAnswer;
  std::string answer;
  // An unrecognised answer such as "maybe" leaves `yes` at the default, yet it has already been
  // taken from the list.
  if (platform::NextScriptedAnswer(answer)) ParseYesNoAnswer(answer, yes);
  std::fprintf(stderr, "%s: %s [Yes/No] -> %s\n", caption.c_str(), text.c_str(), yes ? "Yes" : "No");
  std::fflush(stderr);
  return yes;
}

void SetRunnerDialogs(std::unique_ptr<IRunnerDialogs> dialogs) {
  // Null brings back the headless implementation, so the forwarding functions below can use the
  // pointer unchecked. The previous implementation is destroyed here.
  State().dialogs = dialogs ? std::move(dialogs) : std::make_unique<CHeadlessDialogs>();
}

void SetDialogCaption(const std::string& caption) { State().caption = caption; }
// The reference is to the live caption, so a later SetDialogCaption changes what it shows.
const std::string& DialogCaption() { return State().caption; }

void ShowMessage(const std::string& text) { State().dialogs->ShowMessage(State().caption, text); }

bool AskYesNo(const std::string& text, bool defaultAnswer) {
  return State().dialogs->AskYesNo(State().caption, text, defaultAnswer);
}
