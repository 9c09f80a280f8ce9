// The debugger of a game played in debug mode: the state behind the debug
// window (watches, information windows, messages), the author's requests
// carried out on the game's thread, and the refresh after every step.
//
// Requests arrive while the loop handles window messages, so nothing that
// runs the loop happens there: Run, Step and the Stop of a paused game are
// queued and carried out by the shell's paused loop (TakeDebugControl).
#pragma once

#include <string>

#include "platform/debug_window.h"

enum class EDebugControl { None, Run, Step, Stop };

// Debug mode for the game about to be prepared: show_debug_message writes
// to the messages (and to standard error), the loop refreshes the debugger
// after every step. Everything of a previous game is forgotten.
void EnableDebugger();
// Opens the debug window beside the game's (when the program can make one).
void OpenDebugWindow();
// Leaves debug mode; the window closes.
void DisableDebugger();
bool DebuggerEnabled();

// Draws the window and carries out what the author asked in it.
void DebuggerFrame();
// Carries out one request; false with a message for the author when it
// cannot be done (a file that cannot be read or written).
bool PerformDebugRequest(const platform::RDebugRequest& request, std::string& error);
// Runs a command in the text form of debug_commands.h (scripted input);
// problems go to standard error.
void RunDebugCommand(const std::string& text);
// What is wrong with a command's text; empty when it can be run.
std::string CheckDebugCommand(const std::string& text);

// The next deferred control, in the order asked.
EDebugControl TakeDebugControl();

// Status panels, watch values and the open information windows, anew.
void DebugUpdate();
// show_debug_message in debug mode.
void AppendDebugMessage(const std::string& text);

const platform::RDebugView& DebugView();
// The window as text: caption, panels, the watch table and every open
// information window.
std::string DebugDumpText();
