// The constants table (built-in and game constants) and the name lookup
// that the compiler uses for resources and constants.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "script/value.h"

// Appends a constant; later entries hide earlier ones of the same name.
void DefineConstant(const std::string& name, double value);
// Resources (through the world), then the constants table from its end.
bool FindConstant(const std::string& name, RValue& value);
// A game or extension constant from its value text; false (after a message
// box) for a name or value that is not valid.
bool DefineConstantFromText(const std::string& name, const std::string& text);
// The game's constants in stored order; stops at the first failure.
bool PrepareConstants(const std::vector<std::pair<std::string, std::string>>& constants);
// Drops the game's constants, keeping the built-in ones (a new game in the
// same process).
void ResetGameConstants();
// Marks the end of the built-in constants.
void MarkBuiltinConstantsDone();
