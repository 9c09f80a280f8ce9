// Runtime error reports. Built-in functions report their own failures here
// and return normally; the game goes on unless the error is fatal.
#pragma once

#include <string>

// Reports a message with the place in the game where the failing action
// runs (object, event and action, or time line).
void ReportError(const std::string& message, bool fatal);
// Shows a text that already says where it comes from.
void ShowError(const std::string& text, bool fatal);
