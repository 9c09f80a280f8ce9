// The game functions that inspect and change object, room and time-line
// definitions while the game runs. Objects changed here shape the instances
// created afterwards and rooms the rooms entered afresh afterwards.
#pragma once

#include <span>

struct RFunctionEntry;

std::span<const RFunctionEntry> ObjectDefinitionFunctions();
std::span<const RFunctionEntry> RoomDefinitionFunctions();
std::span<const RFunctionEntry> TimeLineDefinitionFunctions();
