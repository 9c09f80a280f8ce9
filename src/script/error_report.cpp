/*
 * Turns a failure message into one report. ReportError puts the place of the running action in
 * front of the message; ShowError then shows the text, writes it to the error file and the log,
 * remembers it and, when fatal, ends the game. Settings, last text and flags share one
 * RErrorReports in the script state. Once a fatal report has set gameEnding, further reports are
 * dropped until ResetErrorReports clears it.
 */
#include "script/error_report.h"

#include <cstdio>

#include "gamedata/game_settings.h"
#include "script/code_error.h"
#include "script/value.h"
#include "script/world_interface.h"

namespace {
RErrorReports& Reports() { return ScriptState().reports; }

// The mode goes straight to fopen: "wb" starts the file over, "ab" adds to its end. It has no
// meaning for "-".
void AppendToFile(const std::string& path, const std::string& text, const char* mode) {
  if (path == "-") {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
    return;
  }
  if (FILE* f = std::fopen(path.c_str(), mode)) {  // a file error is ignored
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
}

// Each \r becomes \n and each \n is dropped, so "a\r\nb" turns into "a\nb". A line break must
// therefore contain \r: a lone \n vanishes and joins its two lines.
std::string WithNewlines(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\r') out += '\n';
    else if (c != '\n') out += c;
  }
  return out;
}
}  // namespace

void ReportError(const std::string& message, bool fatal) {
  std::string text = fatal ? "FATAL " : "";
  const RErrorPlace& place = ScriptState().errorPlace;
  if (place.have) {
    ICodeWorld& world = CodeWorld();
    // Actions are stored from 0 and shown from 1, so action 0 reads "action number 1". Widening
    // first keeps the addition from overflowing.
    text += "ERROR in\r\naction number " + std::to_string(int64_t(place.action) + 1) + "\r\n";
    if (place.type == kTimeLineEventType)
      text += "at time step " + std::to_string(place.number) + "\r\nof time line " + world.TimeLineName(place.object);
    else
      text += "of " + world.EventDescription(place.type, place.number) + "\r\nfor object " + world.ObjectName(place.object);
    text += ":\r\n\r\n";
  }
  text += message;
  ShowError(text, fatal);
}

void ShowError(const std::string& text, bool fatal) {
  RScriptState& state = ScriptState();
  RErrorReports& r = state.reports;
  if (r.gameEnding) return;
  // Done before the window opens, so the window is already told that the error is fatal.
  if (r.settings.abortOnErrors) fatal = true;
  ICodeWorld& world = CodeWorld();
  if (r.settings.displayErrors) {
    // Any way of closing the window other than Ignore makes the error fatal.
    if (!world.ShowErrorWindow(text, fatal)) fatal = true;
  }
  world.ClearInput();
  if (r.settings.writeErrors) {
    // The first write after a reset replaces the old file; the later ones append to it.
    AppendToFile(state.errorFile, text + "\r\n\r\n\r\n", r.firstLogWrite ? "wb" : "ab");
    r.firstLogWrite = false;
  }
  if (!state.logPath.empty()) WriteLogText(WithNewlines(text));
  r.last = text;
  r.occurred = true;
  if (fatal) {
    // Set before the game is ended, so a report raised while it ends meets the early return above.
    r.gameEnding = true;
    world.EndGameAfterFatalError();
  }
}

void SetErrorSettings(const RErrorSettings& settings) { Reports().settings = settings; }
const RErrorSettings& ErrorSettings() { return Reports().settings; }
void ApplyGameSettings(const RGameSettings& s) {
  RErrorSettings& e = Reports().settings;
  e.displayErrors = s.display_errors;
  e.writeErrors = s.write_errors;
  e.abortOnErrors = s.abort_on_errors;
  SetUninitializedZero(s.uninitialized_zero);
}

void SetErrorLog(const std::string& path) { ScriptState().logPath = path; }
void WriteLogText(const std::string& text) {
  const std::string& path = ScriptState().logPath;
  if (!path.empty()) AppendToFile(path, text + "\n", "ab");
}
void SetErrorFileName(const std::string& path) { ScriptState().errorFile = path; }

const std::string& ErrorLast() { return Reports().last; }
void SetErrorLast(const std::string& text) { Reports().last = text; }
bool ErrorOccurred() { return Reports().occurred; }
void SetErrorOccurred(bool on) { Reports().occurred = on; }
bool GameEndingAfterError() { return Reports().gameEnding; }

void ResetErrorReports() {
  // The settings stay: they are the game's, set apart from its reports.
  RErrorReports& r = Reports();
  r.last.clear();
  r.occurred = false;
  r.gameEnding = false;
  r.firstLogWrite = true;
  ResetCodeError();
}
