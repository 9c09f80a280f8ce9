#include "script/error_report.h"

#include <cstdio>

#include "gamedata/game_settings.h"
#include "script/code_error.h"
#include "script/value.h"
#include "script/world_interface.h"

namespace {
RErrorSettings g_settings;
std::string g_errorLast;
bool g_errorOccurred = false;
bool g_gameEnding = false;
bool g_firstLogWrite = true;
std::string g_errorFile = "game_errors.log";
std::string g_logPath;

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
  if (g_errorPlace.have) {
    ICodeWorld& world = CodeWorld();
    text += "ERROR in\r\naction number " + std::to_string(int64_t(g_errorPlace.action) + 1) + "\r\n";
    if (g_errorPlace.type == kTimeLineEventType)
      text += "at time step " + std::to_string(g_errorPlace.number) + "\r\nof time line " + world.TimeLineName(g_errorPlace.object);
    else
      text += "of " + world.EventDescription(g_errorPlace.type, g_errorPlace.number) + "\r\nfor object " + world.ObjectName(g_errorPlace.object);
    text += ":\r\n\r\n";
  }
  text += message;
  ShowError(text, fatal);
}

void ShowError(const std::string& text, bool fatal) {
  if (g_gameEnding) return;
  if (g_settings.abortOnErrors) fatal = true;
  ICodeWorld& world = CodeWorld();
  if (g_settings.displayErrors) {
    // Any way of closing the window other than Ignore makes the error fatal.
    if (!world.ShowErrorWindow(text, fatal)) fatal = true;
  }
  world.ClearInput();
  if (g_settings.writeErrors) {
    AppendToFile(g_errorFile, text + "\r\n\r\n\r\n", g_firstLogWrite ? "wb" : "ab");
    g_firstLogWrite = false;
  }
  if (!g_logPath.empty()) WriteLogText(WithNewlines(text));
  g_errorLast = text;
  g_errorOccurred = true;
  if (fatal) {
    g_gameEnding = true;
    world.EndGameAfterFatalError();
  }
}

void SetErrorSettings(const RErrorSettings& settings) { g_settings = settings; }
const RErrorSettings& ErrorSettings() { return g_settings; }
void ApplyGameSettings(const RGameSettings& s) {
  g_settings.displayErrors = s.display_errors;
  g_settings.writeErrors = s.write_errors;
  g_settings.abortOnErrors = s.abort_on_errors;
  SetUninitializedZero(s.uninitialized_zero);
}

void SetErrorLog(const std::string& path) { g_logPath = path; }
void WriteLogText(const std::string& text) {
  if (!g_logPath.empty()) AppendToFile(g_logPath, text + "\n", "ab");
}
void SetErrorFileName(const std::string& path) { g_errorFile = path; }

const std::string& ErrorLast() { return g_errorLast; }
void SetErrorLast(const std::string& text) { g_errorLast = text; }
bool ErrorOccurred() { return g_errorOccurred; }
void SetErrorOccurred(bool on) { g_errorOccurred = on; }
bool GameEndingAfterError() { return g_gameEnding; }

void ResetErrorReports() {
  g_errorLast.clear();
  g_errorOccurred = false;
  g_gameEnding = false;
  g_firstLogWrite = true;
  ResetCodeError();
}
