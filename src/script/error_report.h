// Runtime error reports. Built-in functions report their own failures here
// and return normally; the game goes on unless the error is fatal. A report
// is shown to the player, logged, remembered for the game (error_last,
// error_occurred) and ends the game when fatal.
#pragma once

#include <cstdint>
#include <string>

#include "gamedata/event.h"
#include "script/script_state.h"

struct RGameSettings;

// Reports a message with the place in the game where the failing action
// runs (object, event and action, or time line).
void ReportError(const std::string& message, bool fatal);
// Shows a text that already says where it comes from.
void ShowError(const std::string& text, bool fatal);

// The place of the action being compiled or run (event_object, event_type,
// event_number, event_action; RErrorPlace). Event type kTimeLineEventType
// marks a time line moment. Set around every event run, so kept inline.
inline void SetErrorPlace(int32_t objectIndex, int32_t eventType, int32_t eventNumber, int32_t actionIndex) {
  ScriptState().errorPlace = {true, objectIndex, eventType, eventNumber, actionIndex};
}
// No place: reports carry no header (code run outside any event).
inline void ClearErrorPlace() { ScriptState().errorPlace.have = false; }

// The settings display_errors, write_errors, abort_on_errors
// (RErrorSettings) and uninitialized_zero.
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
