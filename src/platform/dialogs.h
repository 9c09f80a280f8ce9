// Messages and the Yes/No question of the shell, shown before the game
// window exists (start-up and load failures, the colour-mode question).
// The implementation is chosen once at start-up: a native message box when
// the window system is there, standard error and scripted answers when the
// runner runs headless.
#pragma once

#include <memory>
#include <string>

class IRunnerDialogs {
 public:
  virtual ~IRunnerDialogs() = default;
  virtual void ShowMessage(const std::string& caption, const std::string& text) = 0;
  virtual bool AskYesNo(const std::string& caption, const std::string& text, bool defaultAnswer) = 0;
};

// Writes to standard error; answers come from VANTORQ_ANSWERS (see
// platform/dialog_answers.h), else the default answer.
class CHeadlessDialogs : public IRunnerDialogs {
 public:
  void ShowMessage(const std::string& caption, const std::string& text) override;
  bool AskYesNo(const std::string& caption, const std::string& text, bool defaultAnswer) override;
};

// "yes", "y", "1", "true", "ok" are Yes; "no", "n", "0", "false", "cancel"
// are No (any case); anything else leaves `yes` alone and returns false.
bool ParseYesNoAnswer(const std::string& answer, bool& yes);

// The implementation in use (headless until one is installed).
void SetRunnerDialogs(std::unique_ptr<IRunnerDialogs> dialogs);
// The caption of every box: the game's title.
void SetDialogCaption(const std::string& caption);
const std::string& DialogCaption();
void ShowMessage(const std::string& text);
bool AskYesNo(const std::string& text, bool defaultAnswer = false);
