// The game functions of the message window: show_message, show_question,
// show_message_ext, get_string, get_integer, show_error, the message_*
// settings, show_menu, the colour, file and folder choosers, and the
// message and question actions.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "script/function_table.h"

struct RValue;

// A value as the message window shows it: a string as it is, a whole real
// in decimal, any other real with two decimals.
std::string MessageText(const RValue& v);
// get_integer's reading: an optional sign and decimal digits, else nothing.
bool ParseDialogInteger(const std::string& text, int64_t& out);

std::span<const RFunctionEntry> MessageFunctions();
