// What the functions of rooms, the game, time lines and dialogs give back and the errors they report.
#include "app/function_notes.h"

std::span<const RFunctionNote> RoomAndGameFunctionNotes() { return {}; }
