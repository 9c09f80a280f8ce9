// Answers for dialogs in unattended runs. VANTORQ_ANSWERS holds a
// comma-separated list; every dialog that takes an answer (a question, a
// text entry, a choice) takes the next one, in the order the dialogs come,
// whichever part of the runner shows them. Plain messages take none. An
// empty item, or the end of the list, means "the dialog's default answer".
#pragma once

#include <string>

namespace platform {

// The next answer; false when the list is used up (or was never given) or
// the item is empty.
bool NextScriptedAnswer(std::string& answer);
// Replaces the list (read from VANTORQ_ANSWERS on first use otherwise).
void SetScriptedAnswers(const std::string& commaSeparated);

}  // namespace platform
