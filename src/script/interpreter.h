// The interpreter's entry points, shared by the statement and expression
// walkers, calls and variable references.
#pragma once

#include <cstdint>

#include "script/compiled_code.h"
#include "script/variables.h"

enum class EStatus { Normal, Error, Exit, Break, Continue };

bool EvaluateNode(RCodeContext& context, const RToken& node, RValue& out);
EStatus ExecuteStatement(RCodeContext& context, const RToken& node, RValue& result);
EStatus RunProgram(RCodeContext& context, const RToken& root, RValue& result);
bool CallFunction(RCodeContext& context, const RToken& node, RValue& out);

// RoundToInteger for an array index: whole numbers (the common case) go
// without the library call.
inline int64_t RoundIndex(double r) {
  if (r >= 0.0 && r < 2147483648.0) {
    const int64_t k = int64_t(r);
    if (double(k) == r) return k;
  }
  return RoundToInteger(r);
}

// A resolved reference: where a variable reference points.
struct RReference {
  int32_t scope = 0;
  int32_t id = 0;
  int32_t element = 0;
};
bool ResolveReference(RCodeContext& context, const RToken& node, RReference& ref);
// The flat element of an indexed reference, its index expressions
// evaluated; false after the report.
bool ResolveElement(RCodeContext& context, const RToken& node, int32_t& element);
// The value of an expression, without a copy when it already lies in
// storage (a constant, a variable), otherwise evaluated into `scratch`;
// null after an error. The pointer is valid until the next evaluation.
const RValue* EvaluateOperand(RCodeContext& context, const RToken& node, RValue& scratch);
// A real constant, a variable with a fast path or a pure arithmetic node as
// a plain double; false, with nothing recorded, for anything else or when
// a value read is missing or not a real (the caller then evaluates it in
// full, which reports what is wrong).
bool TryRealOperand(RCodeContext& context, const RToken& node, double& v);
bool ReadReference(RCodeContext& context, const RToken& node, RValue& out);
// Reports a missing variable at the node (or gives 0 when missing values
// read as zero); false after a report.
bool MissingVariable(RCodeContext& context, const RToken& node, int32_t element, RValue& out);

// The step budget (see SetStepBudget): false once it has run out, after
// recording the error at the node.
extern int64_t g_stepBudget;
bool BudgetExhausted(RCodeContext& context, const RToken& node);
inline bool Step(RCodeContext& context, const RToken& node) {
  return g_stepBudget < 0 || --g_stepBudget > 0 || !BudgetExhausted(context, node);
}
