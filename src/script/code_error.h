// Runtime error reports. Built-in functions report their own failures here
// and return normally; the game goes on unless the error is fatal.
//
// Two layers: the code layer records the first error of a compilation or of
// a code run as a text that places it in the source; the report layer shows
// an error to the player, logs it, remembers it for the game and ends the
// game on a fatal error.
#pragma once

#include <cstdint>
#include <string>

class CCode;
struct RGameSettings;

// --- the code layer ---------------------------------------------------------
// Records the first error since the last clear; later ones are ignored.
void RecordCodeError(const CCode& code, int32_t position, const std::string& message);
// Records a ready text (an error placed by other means).
void RecordCodeErrorText(const std::string& text);
// Whether an error was recorded since the last clear; read and cleared
// around every run of code, so kept inline.
inline bool g_codeErrorRecorded = false;
inline bool CodeErrorRecorded() { return g_codeErrorRecorded; }
const std::string& CodeErrorText();
inline void ClearCodeError() { g_codeErrorRecorded = false; }  // the text stays
// Puts `prefix` in front of the recorded text (nested script failures).
void PrefixCodeError(const std::string& prefix);
// The text placing `position` in `source` (program or expression form).
std::string FormatCodeError(const std::string& source, bool isProgram, int32_t position, const std::string& message);

// --- the report layer -------------------------------------------------------
// Reports a message with the place in the game where the failing action
// runs (object, event and action, or time line).
void ReportError(const std::string& message, bool fatal);
// Shows a text that already says where it comes from.
void ShowError(const std::string& text, bool fatal);

// The place of the action being compiled or run (event_object, event_type,
// event_number, event_action). Event type 100000 marks a time line moment:
// then the object index is the time line and the number the time step.
constexpr int32_t kTimeLineEventType = 100000;
struct RErrorPlace {
  bool have = false;
  int32_t object = 0, type = 0, number = 0, action = 0;
};
// Set around every event run, so kept inline.
inline RErrorPlace g_errorPlace;
inline void SetErrorPlace(int32_t objectIndex, int32_t eventType, int32_t eventNumber, int32_t actionIndex) {
  g_errorPlace = {true, objectIndex, eventType, eventNumber, actionIndex};
}
// No place: reports carry no header (code run outside any event).
inline void ClearErrorPlace() { g_errorPlace.have = false; }

// The settings display_errors, write_errors, abort_on_errors and
// uninitialized_zero.
struct RErrorSettings {
  bool displayErrors = true;
  bool writeErrors = false;
  bool abortOnErrors = false;
};
void SetErrorSettings(const RErrorSettings& settings);
void ApplyGameSettings(const RGameSettings& settings);  // the four settings at once
const RErrorSettings& ErrorSettings();

// Every shown error, and the texts of show_debug_message, also go to this
// file ("-" for standard error); empty turns it off.
void SetErrorLog(const std::string& path);
void WriteLogText(const std::string& text);
// The file that write_errors appends to (working directory by default).
void SetErrorFileName(const std::string& path);

// Report state of the game: error_last and error_occurred.
const std::string& ErrorLast();
void SetErrorLast(const std::string& text);
bool ErrorOccurred();
void SetErrorOccurred(bool on);
// True once a fatal error has ended the game; every later report is dropped.
bool GameEndingAfterError();
// Forgets the report state (a fresh run in one process, tests); the log
// file will be created anew by the next write.
void ResetErrorReports();
