// Compiling pure nodes and whole programs into real byte code (real_code.h).
#pragma once

#include <memory>

#include "script/real_code.h"

// Compiles a pure node (RToken::pure); null when some part of it has no
// operation or it needs too deep a stack, in which case the node is walked
// as before.
std::shared_ptr<const CRealCode> CompileRealCode(const RToken& node);

// Whether a call is to a built-in function of one real whose only effect is
// its result (math_functions.h), which real code runs itself.
bool PureRealCall(const RToken& node);

// Compiles a program's root block. The operations point into the tree
// below the root, so the code must not outlive the tree nor follow a copy
// of it.
std::unique_ptr<const CRealCode> CompileProgramCode(const RToken& root);
