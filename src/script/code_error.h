// Errors in code: the first error of a compilation or of a code run,
// recorded as a text that places it in the source. Showing an error to the
// player is error_report.h's job.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "script/script_state.h"

// What a piece of source text is compiled as.
enum ECodeKind : int32_t { CODE_PROGRAM = 1, CODE_EXPRESSION = 2, CODE_CONSTANT = 3 };

// Records the first error since the last clear; later ones are ignored.
void RecordCodeError(const std::string& source, ECodeKind kind, int32_t position, const std::string& message);
// Records a ready text (an error placed by other means).
void RecordCodeErrorText(const std::string& text);
// Whether an error was recorded since the last clear; read and cleared
// around every run of code, so kept inline.
inline bool CodeErrorRecorded() { return ScriptState().codeError.recorded; }
const std::string& CodeErrorText();
inline void ClearCodeError() { ScriptState().codeError.recorded = false; }  // the text stays
// Clears the flag and the text (a fresh run, tests).
void ResetCodeError();
// Puts `prefix` in front of the recorded text (nested script failures).
void PrefixCodeError(const std::string& prefix);
// The text placing `position` in `source` (program or expression form).
std::string FormatCodeError(const std::string& source, bool isProgram, int32_t position, const std::string& message);

// The files the code of a game was read from, when it is played from its
// project folder: an error in code then also names the file and its line.
void SetCodeSourceFiles(std::vector<RCodeSourceFile> files);
