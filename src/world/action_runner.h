// One action: its preparation (argument texts into constants or compiled
// expressions, code texts into compiled code) and its execution.
#pragma once

#include <cstdint>

#include "gamedata/action.h"
#include "script/value.h"

class CInstance;

// Prepares the action once; false (after a fatal report) when its code or
// an argument does not compile.
bool PrepareAction(CAction& a);
// The value of argument i for self and other (zero for a missing one).
RValue ActionArgument(CInstance* self, CInstance* other, const CAction& a, int i);
void ExecuteAction(CInstance* self, CInstance* other, const CAction& a);
bool AskQuestion(CInstance* self, CInstance* other, const CAction& a);
// Whether the action is plain code for self without arguments: what most
// events consist of, run without the action-list machinery.
inline bool IsPlainCodeAction(const CAction& a) {
  return a.kind == 0 && !a.isQuestion && a.executionType == 2 && a.compiled && a.argumentCount <= 0 &&
         (!a.usesAppliesTo || a.appliesTo == -1);
}
// Runs compiled code of a code action with argument_relative set for it.
void RunActionCode(CInstance* self, CInstance* other, const CAction& a, RValue& result);

// Runs the library initialization codes of the game with a temporary
// instance as self and other.
void RunLibraryInitCodes();
