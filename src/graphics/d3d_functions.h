// The game functions of 3D drawing (modes, projections, the world
// transformation and its stack, lights, primitives, shapes) and of 3D
// models.
#pragma once

#include <span>

#include "script/function_table.h"

std::span<const RFunctionEntry> D3DFunctions();
std::span<const RFunctionEntry> D3DModelFunctions();
