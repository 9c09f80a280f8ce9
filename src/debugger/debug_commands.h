// The debug window's commands as text, for scripted input (`N debug ...`
// lines) and tests:
//
//   run | pause | step | restart | stop | close
//   watch_add "EXPR"          watch_change ROW "EXPR"     watch_delete ROW
//   watch_clear               watch_load FILE             watch_save FILE
//   execute "CODE"            set_speed "TEXT"
//   show_global | show_instances | show_messages          show_local "TEXT"
//   save_info "CAPTION" FILE  close_info "CAPTION"
//   dump FILE                 (what the window shows; `-` for standard error)
//
// Rows count from 1 as the table shows them. An argument is one word or a
// text in double quotes, where \" is a quote and \\ a backslash.
#pragma once

#include <string>

#include "platform/debug_window.h"

struct RDebugCommand {
  platform::RDebugRequest request;
  std::string caption;  // the information window a request names
  std::string file;     // dump: where to; "-" is standard error
  bool dump = false;
};

// False with what is wrong ("watch_add expects ...") for text that is no
// command.
bool ParseDebugCommand(const std::string& text, RDebugCommand& out, std::string& error);
