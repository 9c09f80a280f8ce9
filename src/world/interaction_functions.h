// The script functions of motion and interaction: moving with respect to
// other instances, distances, finding and counting instances, destroying or
// changing them at a point, and deactivating and activating them.
#pragma once

#include <span>

#include "script/function_table.h"

std::span<const RFunctionEntry> InteractionFunctions();
