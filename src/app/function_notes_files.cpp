// What the functions of files, data structures and the system give back and the errors they report.
#include "app/function_notes.h"

std::span<const RFunctionNote> FileAndDataFunctionNotes() { return {}; }
