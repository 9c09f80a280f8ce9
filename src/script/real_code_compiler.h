// Compiling pure nodes into real byte code (real_code.h).
#pragma once

#include <memory>

#include "script/real_code.h"

struct RToken;

// Compiles a pure node (RToken::pure); null when some part of it has no
// operation or it needs too deep a stack, in which case the node is walked
// as before.
std::shared_ptr<const CRealCode> CompileRealCode(const RToken& node);
