/*
 * Checks how one line of debugger command text becomes a request, or an error message when it is
 * malformed. Both tests run a table of lines through the same parser, one comparing the parsed
 * fields and the other the exact message. No game or debugger runs here; only the parsing is
 * covered.
 */
#include <gtest/gtest.h>

#include "debugger/debug_commands.h"

using platform::EDebugAction;

TEST(DebugCommands, CommandsAndTheirArguments) {
  const struct {
    const char* text;
    EDebugAction action;
    // Rows are typed from 1 and stored from 0, so "watch_change 2" gives 1; commands without a row
    // give -1.
    int index;
    const char* argument;
    const char* caption;
  } cases[] = {
      {"pause", EDebugAction::Pause, -1, "", ""},
      {"watch_add \"x + \\\"a\\\\b\\\"\"", EDebugAction::WatchAdd, -1, "x + \"a\\b\"", ""},
      {"watch_add x", EDebugAction::WatchAdd, -1, "x", ""},
      {"watch_change 2 \"y\"", EDebugAction::WatchChange, 1, "y", ""},
      {"watch_delete 1", EDebugAction::WatchDelete, 0, "", ""},
      {"execute \"a = 1; b = 2\"", EDebugAction::ExecuteCode, -1, "a = 1; b = 2", ""},
      {"set_speed \"\"", EDebugAction::SetSpeed, -1, "", ""},
      {"show_local 100005", EDebugAction::ShowLocal, -1, "100005", ""},
      {"save_info \"All Instances\" out.txt", EDebugAction::SaveInfo, -1, "out.txt", "All Instances"},
  };
  for (const auto& c : cases) {
    RDebugCommand command;
    std::string error;
    // Stops at the first line refused, since the fields below would then mean nothing.
    ASSERT_TRUE(ParseDebugCommand(c.text, command, error)) << c.text << ": " << error;
    EXPECT_EQ(command.request.action, c.action) << c.text;
    EXPECT_EQ(command.request.index, c.index) << c.text;
    EXPECT_EQ(command.request.text, c.argument) << c.text;
    EXPECT_EQ(command.caption, c.caption) << c.text;
    EXPECT_FALSE(command.dump);
  }
  // A dump is told apart by its flag, with the target in file rather than in the request's text.
  RDebugCommand dump;
  std::string error;
  ASSERT_TRUE(ParseDebugCommand("dump -", dump, error));
  EXPECT_TRUE(dump.dump);
  EXPECT_EQ(dump.file, "-");
}

TEST(DebugCommands, MistakesSayWhatIsExpected) {
  const struct {
    const char* text;
    // Compared in full, so a new command or a changed order in the list of known ones must be
    // repeated here.
    const char* error;
  } cases[] = {
      {"", "expects a command"},
      {"pause now", "pause takes nothing"},
      {"watch_add", "watch_add expects an expression, in double quotes when it has blanks"},
      {"watch_add x + 1", "watch_add expects an expression, in double quotes when it has blanks"},
      {"watch_change 0 \"x\"", "watch_change expects a row from 1 and an expression"},
      {"watch_delete two", "watch_delete expects a row from 1"},
      {"execute \"open", "command has a quote that is not closed"},
      {"dump", "dump expects a file, or - for standard error"},
      {"fly", "\"fly\" is not a command (run, pause, step, restart, stop, close, watch_add, watch_change, "
              "watch_delete, watch_clear, watch_load, watch_save, execute, set_speed, show_global, show_instances, "
              "show_messages, show_local, save_info, close_info or dump)"},
  };
  for (const auto& c : cases) {
    RDebugCommand command;
    std::string error;
    EXPECT_FALSE(ParseDebugCommand(c.text, command, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}
