// What the functions of sprites, backgrounds and tiles give back and the errors they report.
#include "app/function_notes.h"

std::span<const RFunctionNote> SpriteFunctionNotes() { return {}; }
