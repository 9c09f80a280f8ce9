// The loop that runs real byte code (real_code.h): pure nodes for the tree
// walker, and whole programs.
#include <memory>

#include "script/call_layers.h"
#include "script/code_error.h"
#include "script/interpreter.h"
#include "script/interpreter_shared.h"
#include "script/real_code.h"

namespace {

// The helpers of the loop are always in line: a call would keep the top of
// the stack and their results in memory.
#define REAL_INLINE [[gnu::always_inline]] inline

// The flat element of one or two indices on the stack (the last index in
// `last`, an earlier one at sp[-1]); false when an index is out of range.
// The stack is left alone: the caller pops once nothing can miss any more.
REAL_INLINE bool ElementIndex(int count, double last, const double* sp, int32_t& element) {
  int64_t e = RoundIndex(last);
  if (e < 0 || e >= kArrayRowLength) return false;
  if (count == 2) {
    const int64_t row = RoundIndex(sp[-1]);
    if (row < 0 || row >= kArrayRowLength) return false;
    e += row * kArrayRowLength;
    --sp;
  }
  element = int32_t(e);
  return true;
}

// A local variable holding a real; null when there is none or it is not a
// real. A local lies at the position its code reserved for it (`hint`,
// which the compiler sets to it).
REAL_INLINE RValue* LocalReal(RCodeContext& context, int32_t id, int32_t hint) {
  CVariableList* const vars = context.locals;
  RValue* const p = vars ? vars->ReservedPlain(hint, id) : nullptr;
  return p && p->Kind() == VALUE_REAL ? p : nullptr;
}
REAL_INLINE bool LocalReal(RCodeContext& context, int32_t id, int32_t hint, double& out) {
  const RValue* const p = LocalReal(context, id, hint);
  if (!p) return false;
  out = p->real;
  return true;
}

// A new local variable of a run without locals yet, or one outside its
// reserved position.
[[gnu::noinline]] RValue& NewLocal(RCodeContext& context, int32_t id, int32_t hint) {
  return context.Locals().ReservedSlot(hint, id);
}
// A local variable's storage, created when missing.
REAL_INLINE RValue& LocalSlot(RCodeContext& context, int32_t id, int32_t hint) {
  if (CVariableList* const vars = context.locals)
    if (RValue* const p = vars->ReservedWritable(hint, id)) return *p;
  return NewLocal(context, id, hint);
}

// The storage of an element of a found variable, or null when it does not
// exist; one-row arrays (the common kind) go without the split into row
// and column.
REAL_INLINE RValue* ExistingElement(const RVariable& var, int32_t element) {
  if (element > 0 && element < kArrayRowLength && var.array) {
    std::vector<RValue>& row = var.array->first;
    return size_t(element) < row.size() ? &row[size_t(element)] : nullptr;
  }
  return const_cast<RValue*>(CVariableList::ElementOf(var, element));
}
// The variable an element operation names; a local lies at the position
// its code reserved for it (`hint`).
REAL_INLINE RVariable* ElementVariable(RCodeContext& context, int32_t scope, int32_t id, int32_t& hint) {
  if (scope == SCOPE_LOCAL) return context.locals ? context.locals->Reserved(hint, id) : nullptr;
  CVariableList* const vars = ElementVariables(context, scope, id);
  return vars ? vars->FindHinted(id, hint) : nullptr;
}
// An element's storage, created as needed; null when there is no list.
REAL_INLINE RValue* WritableElement(RCodeContext& context, int32_t scope, int32_t id, int32_t& hint,
                                    int32_t element) {
  if (const RVariable* const var = ElementVariable(context, scope, id, hint))
    if (RValue* const p = ExistingElement(*var, element)) return p;
  CVariableList* const vars = scope == SCOPE_LOCAL ? &context.Locals() : ElementVariables(context, scope, id);
  return vars ? &vars->ElementSlot(id, element, hint) : nullptr;
}

// The real in an element; false when the list, the variable or the element
// is missing or it is not a real.
REAL_INLINE bool ElementReal(RCodeContext& context, int32_t scope, int32_t id, int32_t& hint, int32_t element,
                        double& out) {
  const RVariable* const var = ElementVariable(context, scope, id, hint);
  if (!var) return false;
  const RValue* const p = ExistingElement(*var, element);
  if (!p || p->Kind() != VALUE_REAL) return false;
  out = p->real;
  return true;
}

// The element an operation names by variable `id` of its scope at the
// local `id2` (the `_EL` operations); false when the index is missing, not
// a real or out of range.
REAL_INLINE bool LocalIndex(RCodeContext& context, int32_t id, int32_t hint, int32_t& element) {
  double index;
  if (!LocalReal(context, id, hint, index)) return false;
  const int64_t e = RoundIndex(index);
  if (e < 0 || e >= kArrayRowLength) return false;
  element = int32_t(e);
  return true;
}
REAL_INLINE bool IndexedReal(RCodeContext& context, const RRealOp& op, double& out) {
  int32_t element;
  return LocalIndex(context, op.id2, op.hint2, element) &&
         ElementReal(context, op.scope, op.id, op.hint, element, out);
}
// The storage of the element of variable `id` in `scope` at the local
// `index`, created as needed; null when the index has no fast path or there
// is no list.
REAL_INLINE RValue* IndexedSlot(RCodeContext& context, int32_t scope, int32_t id, int32_t& hint, int32_t index,
                                int32_t indexHint) {
  int32_t element;
  if (!LocalIndex(context, index, indexHint, element)) return nullptr;
  return WritableElement(context, scope, id, hint, element);
}
REAL_INLINE RValue* IndexedSlot(RCodeContext& context, const RRealOp& op) {
  return IndexedSlot(context, op.scope, op.id, op.hint, op.id2, op.hint2);
}

// The handlers of a built-in variable operation's variable, or null when
// the id has no entry. (A built-in's plain name is never a declared global:
// globalvar refuses built-in names.)
REAL_INLINE const RBuiltinVariable* BuiltinOf(const RRealOp& op) {
  const std::vector<RBuiltinVariable>& builtins = ScriptState().builtinVariables;
  return size_t(op.id) < builtins.size() ? &builtins[size_t(op.id)] : nullptr;
}
REAL_INLINE CInstance* BuiltinInstance(RCodeContext& context, const RRealOp& op) {
  return op.scope == SCOPE_OTHER ? context.other : context.self;
}
// The real a read gave; false when the read failed or gave a string.
REAL_INLINE bool RealRead(bool read, const RValue& v, double& out) {
  if (!read || !v.IsReal()) return false;
  out = v.real;
  return true;
}
// Reads a built-in variable; false when it is missing or not a real.
[[gnu::noinline]] bool ReadBuiltin(RCodeContext& context, const RRealOp& op, double& out) {
  const RBuiltinVariable* const b = BuiltinOf(op);
  RValue v;
  return RealRead(b && b->read && b->read(BuiltinInstance(context, op), 0, v), v, out);
}
// Writes a real to a built-in variable; false when it cannot be written,
// which the tree then reports.
[[gnu::noinline]] bool WriteBuiltin(RCodeContext& context, const RRealOp& op, double value) {
  const RBuiltinVariable* const b = BuiltinOf(op);
  return b && b->writable && b->write && b->write(BuiltinInstance(context, op), 0, RValue(value));
}

// Reads a variable (an element of it) by its fixed scope; false when it is
// missing or not a real.
[[gnu::noinline]] bool ReadScoped(RCodeContext& context, const RRealOp& op, int32_t element, double& out) {
  RValue v;
  return RealRead(ScopeGetVariable(context, op.scope, op.id, element, v), v, out);
}
// Writes a real to a variable (an element of it) by its fixed scope; false
// after the report when it cannot be written (the assignment's value is
// its result all the same, as on the tree).
[[gnu::noinline]] bool WriteScoped(RCodeContext& context, const RRealOp& op, int32_t element, double value,
                                   RValue* result) {
  if (op.keep) result->SetReal(value);
  if (ScopeSetVariable(context, op.scope, op.id, element, RValue(value))) return true;
  RecordCodeError(*context.code, op.node->position, "Cannot assign to the variable");
  return false;
}

// A statement whose result is not kept (a for loop's start and step) run on
// the tree; `stepped`: the slow path of an assignment or a return, whose
// step the byte code has taken.
[[gnu::noinline]] EStatus DiscardingStatement(RCodeContext& context, const RToken& node, bool stepped) {
  RValue discarded;
  if (!stepped) return ExecuteStatement(context, node, discarded);
  if (node.kind == NODE_ASSIGN) return ExecuteAssignment(context, node, discarded);
  return EvaluateNode(context, node.children[0], discarded) ? EStatus::Exit : EStatus::Error;
}

// A return statement whose value has no fast path (its step taken).
[[gnu::noinline]] EStatus ReturnValue(RCodeContext& context, const RToken& node, RValue& result) {
  return EvaluateNode(context, node.children[0], result) ? EStatus::Exit : EStatus::Error;
}

// When a call in a return statement fails, the tree has left in the
// result what it evaluated into it so far: the call's own result (the
// call writes there itself) or the stack entry `op.target2`.
void FailedCallResult(const RRealOp& op, const double* values, RValue* result) {
  if (result && op.target2 >= 0) result->SetReal(values[op.target2]);
}

enum ECallOutcome { CALL_REAL, CALL_HELD, CALL_FAILED };

// A call inside an expression; a result that is not a real is held for the
// tree, which goes on from it.
[[gnu::noinline]] ECallOutcome CallForReal(RCodeContext& context, const RRealOp& op, const double* args,
                                           const double* values, RValue* result, double& value) {
  RValue local;
  RValue& out = op.keep ? *result : local;
  if (!CallWithReals(context, *op.node, args, op.count, out)) {
    if (!op.keep) FailedCallResult(op, values, result);
    return CALL_FAILED;
  }
  if (out.Kind() == VALUE_REAL) {
    value = out.real;
    return CALL_REAL;
  }
  context.replay = std::make_unique<RReplay>();
  context.replay->held = out;
  context.replay->hasHeld = true;
  return CALL_HELD;
}

[[gnu::noinline]] bool CallStatement(RCodeContext& context, const RRealOp& op, const double* args, RValue* result) {
  RValue discarded;
  return CallWithReals(context, *op.node, args, op.count, op.keep ? *result : discarded);
}

// A call statement's slow path (its statement step taken).
[[gnu::noinline]] bool SlowCall(RCodeContext& context, const RRealOp& op, RValue* result) {
  RValue discarded;
  return EvaluateNode(context, *op.node, op.keep ? *result : discarded);
}

// Before a statement runs again on the tree after a miss: when a call was
// stepped since its guard, hands over what the fast path computed.
[[gnu::noinline]] void PrepareReplay(RCodeContext& context, const RRealOp* guard, const RRealOp* at,
                                     const double* values) {
  if (!context.replay) {
    if (!CallSteppedSince(guard, at)) return;
    context.replay = std::make_unique<RReplay>();
  }
  if (!BuildReplay(guard, at, values, *context.replay)) context.replay.reset();
}

// A repeat's count: false after the report when it is not a real.
[[gnu::noinline]] bool RepeatCount(RCodeContext& context, const RToken& expr, int32_t& count) {
  double value;
  if (!EvaluateReal(context, expr, kRepeatCountMessage, value)) return false;
  count = RoundToInt32(value);
  return true;
}

}  // namespace

// The top of the stack stays in `acc`; a push first spills it (the first
// spill is the unused initial value, so the stack has one entry more than
// the depth). In a program every statement starts and ends with an empty
// stack.
int RunRealCode(RCodeContext& context, const CRealCode& code, RValue* result, double& value) {
  double stack[kMaxRealStack + 1];
  int32_t counters[kMaxRepeatCounters];
  RWithState withs[kMaxWithDepth];
  double* sp = stack;  // the next free entry below the top
  double acc = 0.0;    // the top of the stack
  const RRealOp* const base = code.ops.data();
  const RRealOp* op = base;
  // The statement or condition whose slow path takes a miss. Only misses
  // read it, so it is kept in memory, leaving the registers that survive
  // calls to the operation pointer and the stack.
  const RRealOp* volatile guard = nullptr;
  const RValue* p;
  CVariableList* vars;
  RValue* slot;
  int32_t element;
  double real;
#if defined(__GNUC__)
  static const void* const kLabels[] = {
      &&op_const, &&op_local, &&op_self, &&op_unqualified, &&op_global, &&op_other, &&op_argument,
      &&op_element, &&op_neg, &&op_not, &&op_add, &&op_sub, &&op_mul, &&op_divide, &&op_div, &&op_mod,
      &&op_less, &&op_less_equal, &&op_greater, &&op_greater_equal, &&op_equal, &&op_not_equal, &&op_end,
      &&op_step, &&op_statement, &&op_guard, &&op_jump, &&op_jump_false, &&op_set_local, &&op_set_self,
      &&op_set_unqualified, &&op_set_global, &&op_set_other, &&op_set_argument, &&op_set_element, &&op_tree,
      &&op_slow_assign, &&op_slow_condition, &&op_repeat, &&op_repeat_next, &&op_stop, &&op_call_real,
      &&op_return, &&op_slow_return, &&op_add_k, &&op_sub_k, &&op_mul_k, &&op_unless_less,
      &&op_unless_less_equal, &&op_unless_greater, &&op_unless_greater_equal, &&op_unless_equal,
      &&op_unless_not_equal, &&op_unless_less_k, &&op_unless_less_equal_k, &&op_unless_greater_k,
      &&op_unless_greater_equal_k, &&op_unless_equal_k, &&op_unless_not_equal_k, &&op_call_step, &&op_call,
      &&op_call_statement, &&op_slow_call, &&op_mod_k, &&op_local_add_k,
      &&op_add_l, &&op_sub_l, &&op_mul_l, &&op_divide_l, &&op_less_l, &&op_less_equal_l, &&op_greater_l,
      &&op_greater_equal_l, &&op_equal_l, &&op_not_equal_l, &&op_unless_less_l, &&op_unless_less_equal_l,
      &&op_unless_greater_l, &&op_unless_greater_equal_l, &&op_unless_equal_l, &&op_unless_not_equal_l,
      &&op_unless_less_ll, &&op_unless_less_equal_ll, &&op_unless_greater_ll, &&op_unless_greater_equal_ll,
      &&op_unless_equal_ll, &&op_unless_not_equal_ll, &&op_unless_less_lk, &&op_unless_less_equal_lk,
      &&op_unless_greater_lk, &&op_unless_greater_equal_lk, &&op_unless_equal_lk, &&op_unless_not_equal_lk,
      &&op_element_l, &&op_add_el, &&op_sub_el, &&op_mul_el, &&op_inc_local, &&op_add_set_local,
      &&op_sub_set_local, &&op_mul_set_local, &&op_divide_set_local, &&op_set_element_l,
      &&op_element_l_set_local, &&op_local_set_element_l, &&op_set_local_k, &&op_move_local,
      &&op_add_l_set_local, &&op_sub_l_set_local, &&op_mul_l_set_local, &&op_divide_l_set_local,
      &&op_add_el_set_local, &&op_sub_el_set_local, &&op_mul_el_set_local, &&op_add_set_element_l,
      &&op_sub_set_element_l, &&op_mul_set_element_l, &&op_copy_element_l, &&op_inc_local_jump,
      &&op_step_statement, &&op_div_k, &&op_builtin, &&op_set_builtin,
      &&op_with, &&op_with_next, &&op_with_break, &&op_with_end, &&op_switch, &&op_globalvar,
      &&op_scoped, &&op_set_scoped, &&op_scoped_element, &&op_set_scoped_element};
  static_assert(sizeof(kLabels) / sizeof(kLabels[0]) == ROP_COUNT, "one label for each operation");
  // Without a step budget a step does nothing, so the steps go and a
  // statement only sets its guard; one whose fast path keeps missing keeps
  // its full operation, which goes to the tree at once.
  const int8_t budgeted = ScriptState().stepBudget >= 0;
  if (code.threadedFor != budgeted) [[unlikely]] {
    for (const RRealOp& o : code.ops) {
      o.label = kLabels[o.op];
      if (budgeted) continue;
      if (o.op == ROP_STEP || o.op == ROP_CALL_STEP) o.label = &&op_nothing;
      if ((o.op == ROP_STATEMENT || o.op == ROP_STEP_STATEMENT || o.op == ROP_GUARD) &&
          o.hint < kMaxStatementMisses)
        o.label = &&op_set_guard;
    }
    code.threadedFor = budgeted;
  }
#define REAL_DISPATCH() goto* op->label
#define REAL_CASE(name, code) name:
#else
#define REAL_DISPATCH() goto dispatch
#define REAL_CASE(name, code) case code:
#endif
#define REAL_NEXT() \
  do {              \
    ++op;           \
    REAL_DISPATCH(); \
  } while (0)
#define REAL_GOTO(index)   \
  do {                     \
    op = base + (index);   \
    REAL_DISPATCH();       \
  } while (0)
#if defined(__GNUC__)
  REAL_DISPATCH();
#else
dispatch:
  switch (op->op) {
#endif
  REAL_CASE(op_const, ROP_CONST)
    *sp++ = acc;
    acc = op->k;
    REAL_NEXT();
  REAL_CASE(op_local, ROP_LOCAL)
    p = context.locals ? context.locals->ReservedPlain(op->hint, op->id) : nullptr;
    goto push_read;
  REAL_CASE(op_unqualified, ROP_UNQUALIFIED)
    if (IsDeclaredGlobal(op->id))
      p = GlobalVariables().LookupPlain(op->id, op->hint);
    else
      p = context.selfVars ? context.selfVars->LookupPlain(op->id, op->hint) : nullptr;
    goto push_read;
  REAL_CASE(op_self, ROP_SELF)
    p = context.selfVars ? context.selfVars->LookupPlain(op->id, op->hint) : nullptr;
    goto push_read;
  REAL_CASE(op_global, ROP_GLOBAL)
    p = GlobalVariables().LookupPlain(op->id, op->hint);
    goto push_read;
  REAL_CASE(op_other, ROP_OTHER)
    vars = OtherVariables(context);
    p = vars ? vars->LookupPlain(op->id, op->hint) : nullptr;
    goto push_read;
  REAL_CASE(op_argument, ROP_ARGUMENT)
    p = &ScriptState().argumentSlots[op->id];
    goto push_read;
  REAL_CASE(op_builtin, ROP_BUILTIN)
    if (!ReadBuiltin(context, *op, real)) goto miss;
    *sp++ = acc;
    acc = real;
    REAL_NEXT();
  REAL_CASE(op_scoped, ROP_SCOPED)
    if (!ReadScoped(context, *op, 0, real)) goto miss;
    *sp++ = acc;
    acc = real;
    REAL_NEXT();
  REAL_CASE(op_scoped_element, ROP_SCOPED_ELEMENT)
    if (!ElementIndex(op->count, acc, sp, element) || !ReadScoped(context, *op, element, real)) goto miss;
    sp -= op->count - 1;
    acc = real;
    REAL_NEXT();
  REAL_CASE(op_element, ROP_ELEMENT) {
    // The last index is the top, an earlier one lies below it; the
    // element replaces them.
    double v;
    if (!ElementIndex(op->count, acc, sp, element) ||
        !ElementReal(context, op->scope, op->id, op->hint, element, v))
      goto miss;
    sp -= op->count - 1;
    acc = v;
    REAL_NEXT();
  }
  REAL_CASE(op_neg, ROP_NEG)
    acc = -acc;
    REAL_NEXT();
  REAL_CASE(op_not, ROP_NOT)
    acc = acc < 0.5 ? 1.0 : 0.0;
    REAL_NEXT();
  REAL_CASE(op_add, ROP_ADD)
    acc = *--sp + acc;
    REAL_NEXT();
  REAL_CASE(op_sub, ROP_SUB)
    acc = *--sp - acc;
    REAL_NEXT();
  REAL_CASE(op_mul, ROP_MUL)
    acc = *--sp * acc;
    REAL_NEXT();
  REAL_CASE(op_divide, ROP_DIVIDE)
    if (acc == 0.0) goto miss;
    acc = *--sp / acc;
    REAL_NEXT();
  REAL_CASE(op_div, ROP_DIV) {
    double v;
    if (!RealBinary(TK_DIV, sp[-1], acc, v)) goto miss;
    --sp;
    acc = v;
    REAL_NEXT();
  }
  REAL_CASE(op_mod, ROP_MOD) {
    double v;
    if (!RealBinary(TK_MOD, sp[-1], acc, v)) goto miss;
    --sp;
    acc = v;
    REAL_NEXT();
  }
  REAL_CASE(op_mod_k, ROP_MOD_K) {
    double v;
    if (!RealBinary(TK_MOD, acc, op->k, v)) goto miss;
    acc = v;
    REAL_NEXT();
  }
  REAL_CASE(op_div_k, ROP_DIV_K) {
    double v;
    if (!RealBinary(TK_DIV, acc, op->k, v)) goto miss;
    acc = v;
    REAL_NEXT();
  }
// A comparison over the two top entries, one that jumps unless it holds,
// and one of the top against k that jumps unless it holds.
#define REAL_COMPARE(name, code, test)                                     \
  REAL_CASE(op_##name, ROP_##code) {                                       \
    const double d = *--sp - acc;                                          \
    acc = (test);                                                          \
    REAL_NEXT();                                                           \
  }                                                                        \
  REAL_CASE(op_unless_##name, ROP_UNLESS_##code) {                         \
    const double d = *--sp - acc;                                          \
    acc = *--sp;                                                           \
    if (!(test)) REAL_GOTO(op->target);                                    \
    REAL_NEXT();                                                           \
  }                                                                        \
  REAL_CASE(op_unless_##name##_k, ROP_UNLESS_##code##_K) {                 \
    const double d = acc - op->k;                                          \
    acc = *--sp;                                                           \
    if (!(test)) REAL_GOTO(op->target);                                    \
    REAL_NEXT();                                                           \
  }                                                                        \
  REAL_CASE(op_##name##_l, ROP_##code##_L) {                               \
    double r;                                                              \
    if (!LocalReal(context, op->id, op->hint, r)) goto miss;               \
    const double d = acc - r;                                              \
    acc = (test);                                                          \
    REAL_NEXT();                                                           \
  }                                                                        \
  REAL_CASE(op_unless_##name##_l, ROP_UNLESS_##code##_L) {                 \
    double r;                                                              \
    if (!LocalReal(context, op->id, op->hint, r)) goto miss;               \
    const double d = acc - r;                                              \
    acc = *--sp;                                                           \
    if (!(test)) REAL_GOTO(op->target);                                    \
    REAL_NEXT();                                                           \
  }                                                                        \
  REAL_CASE(op_unless_##name##_ll, ROP_UNLESS_##code##_LL) {               \
    double l, r;                                                           \
    if (!LocalReal(context, op->id, op->hint, l) ||                        \
        !LocalReal(context, op->id2, op->hint2, r))                        \
      goto miss;                                                           \
    const double d = l - r;                                                \
    if (!(test)) REAL_GOTO(op->target);                                    \
    REAL_NEXT();                                                           \
  }                                                                        \
  REAL_CASE(op_unless_##name##_lk, ROP_UNLESS_##code##_LK) {               \
    double l;                                                              \
    if (!LocalReal(context, op->id, op->hint, l)) goto miss;               \
    const double d = l - op->k;                                            \
    if (!(test)) REAL_GOTO(op->target);                                    \
    REAL_NEXT();                                                           \
  }
  REAL_COMPARE(less, LESS, d < -kCompareTolerance)
  REAL_COMPARE(less_equal, LESS_EQUAL, d <= kCompareTolerance)
  REAL_COMPARE(greater, GREATER, d > kCompareTolerance)
  REAL_COMPARE(greater_equal, GREATER_EQUAL, d >= -kCompareTolerance)
  REAL_COMPARE(equal, EQUAL, d > -kCompareTolerance && d < kCompareTolerance)
  REAL_COMPARE(not_equal, NOT_EQUAL, d < -kCompareTolerance || d > kCompareTolerance)
#undef REAL_COMPARE
  REAL_CASE(op_add_k, ROP_ADD_K)
    acc += op->k;
    REAL_NEXT();
  REAL_CASE(op_sub_k, ROP_SUB_K)
    acc -= op->k;
    REAL_NEXT();
  REAL_CASE(op_mul_k, ROP_MUL_K)
    acc *= op->k;
    REAL_NEXT();
  REAL_CASE(op_local_add_k, ROP_LOCAL_ADD_K) {
    double v;
    if (!LocalReal(context, op->id, op->hint, v)) goto miss;
    *sp++ = acc;
    acc = v + op->k;
    REAL_NEXT();
  }
// The top and a local's value or an element's: the top op the value.
#define REAL_ARITH(name, code, expr)                                       \
  REAL_CASE(op_##name##_l, ROP_##code##_L) {                               \
    double r;                                                              \
    if (!LocalReal(context, op->id, op->hint, r)) goto miss;               \
    acc = (expr);                                                          \
    REAL_NEXT();                                                           \
  }                                                                        \
  REAL_CASE(op_##name##_el, ROP_##code##_EL) {                             \
    double r;                                                              \
    if (!IndexedReal(context, *op, r)) goto miss;                          \
    acc = (expr);                                                          \
    REAL_NEXT();                                                           \
  }
  REAL_ARITH(add, ADD, acc + r)
  REAL_ARITH(sub, SUB, acc - r)
  REAL_ARITH(mul, MUL, acc * r)
#undef REAL_ARITH
  REAL_CASE(op_divide_l, ROP_DIVIDE_L) {
    double r;
    if (!LocalReal(context, op->id, op->hint, r) || r == 0.0) goto miss;
    acc = acc / r;
    REAL_NEXT();
  }
  REAL_CASE(op_element_l, ROP_ELEMENT_L) {
    double v;
    if (!IndexedReal(context, *op, v)) goto miss;
    *sp++ = acc;
    acc = v;
    REAL_NEXT();
  }
  REAL_CASE(op_end, ROP_END)
    value = acc;
    return int(EStatus::Normal);

  // --- statements ---
  REAL_CASE(op_step, ROP_STEP)
    if (!StepAt(context, op->id)) return int(EStatus::Error);
    REAL_NEXT();
  REAL_CASE(op_step_statement, ROP_STEP_STATEMENT)
    if (!StepAt(context, op->id2)) return int(EStatus::Error);
  REAL_CASE(op_statement, ROP_STATEMENT)
    if (!StepAt(context, op->id)) return int(EStatus::Error);
  REAL_CASE(op_guard, ROP_GUARD)
    // A statement whose fast path keeps missing (its values are strings)
    // goes to the tree at once.
    if (op->hint >= kMaxStatementMisses) REAL_GOTO(op->target);
    guard = op;
    REAL_NEXT();
  REAL_CASE(op_jump, ROP_JUMP)
    REAL_GOTO(op->target);
#if defined(__GNUC__)
  op_nothing:
    REAL_NEXT();
  op_set_guard:
    guard = op;
    REAL_NEXT();
#endif
  REAL_CASE(op_jump_false, ROP_JUMP_FALSE) {
    const bool yes = acc >= 0.5;
    acc = *--sp;
    if (!yes) REAL_GOTO(op->target);
    REAL_NEXT();
  }
  REAL_CASE(op_set_local, ROP_SET_LOCAL)
    slot = &LocalSlot(context, op->id, op->hint);
    goto store;
  REAL_CASE(op_set_unqualified, ROP_SET_UNQUALIFIED)
    if (IsDeclaredGlobal(op->id)) {
      slot = &GlobalVariables().PlainSlot(op->id, op->hint);
      goto store;
    }
  REAL_CASE(op_set_self, ROP_SET_SELF)
    if (!context.selfVars) goto miss;
    slot = &context.selfVars->PlainSlot(op->id, op->hint);
    goto store;
  REAL_CASE(op_set_global, ROP_SET_GLOBAL)
    slot = &GlobalVariables().PlainSlot(op->id, op->hint);
    goto store;
  REAL_CASE(op_set_other, ROP_SET_OTHER)
    vars = OtherVariables(context);
    if (!vars) goto miss;
    slot = &vars->PlainSlot(op->id, op->hint);
    goto store;
  REAL_CASE(op_set_argument, ROP_SET_ARGUMENT)
    ++ScriptState().argumentWrites;
    slot = &ScriptState().argumentSlots[op->id];
    goto store;
  REAL_CASE(op_set_builtin, ROP_SET_BUILTIN)
    if (!WriteBuiltin(context, *op, acc)) goto miss;
    if (op->keep) result->SetReal(acc);
    acc = *--sp;
    REAL_NEXT();
  REAL_CASE(op_set_scoped, ROP_SET_SCOPED)
    if (!WriteScoped(context, *op, 0, acc, result)) return int(EStatus::Error);
    acc = *--sp;
    REAL_NEXT();
  REAL_CASE(op_set_scoped_element, ROP_SET_SCOPED_ELEMENT)
    // The value is the top, the indices lie below it.
    if (!ElementIndex(op->count, sp[-1], sp - 1, element)) goto miss;
    if (!WriteScoped(context, *op, element, acc, result)) return int(EStatus::Error);
    sp -= op->count;
    acc = *--sp;
    REAL_NEXT();
  REAL_CASE(op_set_element, ROP_SET_ELEMENT) {
    // The value is the top, the indices lie below it.
    if (!ElementIndex(op->count, sp[-1], sp - 1, element)) goto miss;
    slot = WritableElement(context, op->scope, op->id, op->hint, element);
    if (!slot) goto miss;
    sp -= op->count;
    goto store;
  }
  REAL_CASE(op_inc_local, ROP_INC_LOCAL)
  REAL_CASE(op_inc_local_jump, ROP_INC_LOCAL_JUMP) {
    RValue* const local = LocalReal(context, op->id, op->hint);
    if (!local) goto miss;
    const double v = local->real + op->k;
    local->real = v;  // a real carries no text
    if (op->keep) result->SetReal(v);
    if (op->op != ROP_INC_LOCAL_JUMP) REAL_NEXT();
    if (!op->count) REAL_GOTO(op->target);
    // The loop's guard done in line (one whose fast path keeps missing
    // misses once more and then goes to its slow path all the same).
    guard = base + op->target;
    REAL_GOTO(op->target + 1);
  }
  REAL_CASE(op_set_local_k, ROP_SET_LOCAL_K)
    LocalSlot(context, op->id, op->hint).SetReal(op->k);
    if (op->keep) result->SetReal(op->k);
    REAL_NEXT();
  REAL_CASE(op_move_local, ROP_MOVE_LOCAL) {
    double v;
    if (!LocalReal(context, op->id2, op->hint2, v)) goto miss;
    LocalSlot(context, op->id, op->hint).SetReal(v);
    if (op->keep) result->SetReal(v);
    REAL_NEXT();
  }
// The top op a local's value or an element's, stored into the local id3;
// the top popped.
#define REAL_OPERAND_SET(name, code, read, ok, expr)              \
  REAL_CASE(op_##name##_set_local, ROP_##code##_SET_LOCAL) {       \
    double r;                                                     \
    if (!(read) || !(ok)) goto miss;                              \
    const double v = (expr);                                      \
    LocalSlot(context, op->id3, op->hint3).SetReal(v);           \
    if (op->keep) result->SetReal(v);                            \
    acc = *--sp;                                                  \
    REAL_NEXT();                                                  \
  }
#define REAL_LOCAL_OPERAND LocalReal(context, op->id, op->hint, r)
#define REAL_ELEMENT_OPERAND IndexedReal(context, *op, r)
  REAL_OPERAND_SET(add_l, ADD_L, REAL_LOCAL_OPERAND, true, acc + r)
  REAL_OPERAND_SET(sub_l, SUB_L, REAL_LOCAL_OPERAND, true, acc - r)
  REAL_OPERAND_SET(mul_l, MUL_L, REAL_LOCAL_OPERAND, true, acc * r)
  REAL_OPERAND_SET(divide_l, DIVIDE_L, REAL_LOCAL_OPERAND, r != 0.0, acc / r)
  REAL_OPERAND_SET(add_el, ADD_EL, REAL_ELEMENT_OPERAND, true, acc + r)
  REAL_OPERAND_SET(sub_el, SUB_EL, REAL_ELEMENT_OPERAND, true, acc - r)
  REAL_OPERAND_SET(mul_el, MUL_EL, REAL_ELEMENT_OPERAND, true, acc * r)
#undef REAL_LOCAL_OPERAND
#undef REAL_ELEMENT_OPERAND
#undef REAL_OPERAND_SET
// The entry below the top op the top, stored into an element at a local
// index; both popped.
#define REAL_ARITH_SET_ELEMENT(name, code, expr)                    \
  REAL_CASE(op_##name##_set_element_l, ROP_##code##_SET_ELEMENT_L) { \
    RValue* const target = IndexedSlot(context, *op);               \
    if (!target) goto miss;                                         \
    const double l = sp[-1];                                        \
    const double v = (expr);                                        \
    target->SetReal(v);                                            \
    if (op->keep) result->SetReal(v);                              \
    sp -= 2;                                                        \
    acc = *sp;                                                      \
    REAL_NEXT();                                                    \
  }
  REAL_ARITH_SET_ELEMENT(add, ADD, l + acc)
  REAL_ARITH_SET_ELEMENT(sub, SUB, l - acc)
  REAL_ARITH_SET_ELEMENT(mul, MUL, l * acc)
#undef REAL_ARITH_SET_ELEMENT
  REAL_CASE(op_copy_element_l, ROP_COPY_ELEMENT_L) {
    double v;
    RValue* target;
    if (!IndexedReal(context, *op, v) ||
        !(target = IndexedSlot(context, op->scope2, op->id3, op->hint3, op->id4, op->hint4)))
      goto miss;
    target->SetReal(v);
    if (op->keep) result->SetReal(v);
    REAL_NEXT();
  }
// The entry below the top op the top, stored into a local; both popped.
// `ok`: the operator does not fail.
#define REAL_ARITH_SET(name, code, ok, expr)                  \
  REAL_CASE(op_##name##_set_local, ROP_##code##_SET_LOCAL) {   \
    if (!(ok)) goto miss;                                     \
    const double l = sp[-1];                                  \
    const double v = (expr);                                  \
    LocalSlot(context, op->id, op->hint).SetReal(v);         \
    if (op->keep) result->SetReal(v);                        \
    sp -= 2;                                                  \
    acc = *sp;                                                \
    REAL_NEXT();                                              \
  }
  REAL_ARITH_SET(add, ADD, true, l + acc)
  REAL_ARITH_SET(sub, SUB, true, l - acc)
  REAL_ARITH_SET(mul, MUL, true, l * acc)
  REAL_ARITH_SET(divide, DIVIDE, acc != 0.0, l / acc)
#undef REAL_ARITH_SET
  REAL_CASE(op_set_element_l, ROP_SET_ELEMENT_L)
    slot = IndexedSlot(context, *op);
    if (!slot) goto miss;
    goto store;
  REAL_CASE(op_element_l_set_local, ROP_ELEMENT_L_SET_LOCAL) {
    double v;
    if (!IndexedReal(context, *op, v)) goto miss;
    LocalSlot(context, op->id3, op->hint3).SetReal(v);
    if (op->keep) result->SetReal(v);
    REAL_NEXT();
  }
  REAL_CASE(op_local_set_element_l, ROP_LOCAL_SET_ELEMENT_L) {
    double v;
    if (!LocalReal(context, op->id3, op->hint3, v) || !(slot = IndexedSlot(context, *op))) goto miss;
    slot->SetReal(v);
    if (op->keep) result->SetReal(v);
    REAL_NEXT();
  }
  REAL_CASE(op_tree, ROP_TREE) {
    const EStatus status = op->keep ? ExecuteStatement(context, *op->node, *result) : DiscardingStatement(context, *op->node, false);
    switch (status) {
      case EStatus::Normal: REAL_NEXT();
      case EStatus::Break:
        if (op->target >= 0) REAL_GOTO(op->target);
        return int(status);
      case EStatus::Continue:
        if (op->target2 >= 0) REAL_GOTO(op->target2);
        return int(status);
      default: return int(status);
    }
  }
  // The slow paths end the hand-over of a miss after a call.
  REAL_CASE(op_slow_assign, ROP_SLOW_ASSIGN) {
    const EStatus status =
        op->keep ? ExecuteAssignment(context, *op->node, *result) : DiscardingStatement(context, *op->node, true);
    context.replay.reset();
    if (status == EStatus::Error) return int(EStatus::Error);
    REAL_GOTO(op->target);
  }
  REAL_CASE(op_slow_condition, ROP_SLOW_CONDITION) {
    bool error = false;
    const bool yes = EvaluateCondition(context, *op->node,
                                       op->count ? "Boolean expression expected" : "Expression expected", error);
    context.replay.reset();
    if (error) return int(EStatus::Error);
    REAL_GOTO(yes ? op->target : op->target2);
  }
  REAL_CASE(op_slow_call, ROP_SLOW_CALL) {
    const bool ok = SlowCall(context, *op, result);
    context.replay.reset();
    if (!ok) return int(EStatus::Error);
    REAL_GOTO(op->target);
  }
  REAL_CASE(op_call_step, ROP_CALL_STEP)
    if (!StepAt(context, op->id)) {
      *sp = acc;
      FailedCallResult(*op, stack + 1, result);
      return int(EStatus::Error);
    }
    REAL_NEXT();
  REAL_CASE(op_call, ROP_CALL) {
    // The arguments lie from the bottom up ending with the top; the result
    // replaces them.
    // (The top goes through `real`: were its address taken, it could not stay
    // in a register anywhere in the loop.)
    *sp = acc;
    sp += 1 - op->count;
    switch (CallForReal(context, *op, sp, stack + 1, result, real)) {
      case CALL_REAL: acc = real; REAL_NEXT();
      case CALL_FAILED: return int(EStatus::Error);
      case CALL_HELD: break;
    }
    ++op;
    goto miss;
  }
  REAL_CASE(op_call_statement, ROP_CALL_STATEMENT)
    *sp = acc;
    sp -= op->count;
    if (!CallStatement(context, *op, sp + 1, result)) return int(EStatus::Error);
    acc = *sp;
    REAL_NEXT();
  REAL_CASE(op_repeat, ROP_REPEAT)
    if (!RepeatCount(context, *op->node, counters[op->id])) return int(EStatus::Error);
    REAL_NEXT();
  REAL_CASE(op_repeat_next, ROP_REPEAT_NEXT)
    if (counters[op->id] <= 0) REAL_GOTO(op->target);
    --counters[op->id];
    if (!Step(context, *op->node)) return int(EStatus::Error);
    REAL_NEXT();
  REAL_CASE(op_with, ROP_WITH)
    if (!BeginWith(context, *op->node, withs[op->id])) return int(EStatus::Error);
    REAL_NEXT();
  REAL_CASE(op_with_next, ROP_WITH_NEXT)
    if (!NextWith(context, withs[op->id])) REAL_GOTO(op->target);
    REAL_NEXT();
  REAL_CASE(op_with_break, ROP_WITH_BREAK)
    if (withs[op->id].several) REAL_GOTO(op->target2);
    EndWith(context, withs[op->id]);
    if (op->target < 0) return int(EStatus::Break);
    REAL_GOTO(op->target);
  REAL_CASE(op_with_end, ROP_WITH_END)
    EndWith(context, withs[op->id]);
    REAL_NEXT();
  REAL_CASE(op_switch, ROP_SWITCH) {
    // The jump table follows: one jump for each child the start can be.
    size_t start;
    if (!SwitchStart(context, *op->node, start)) return int(EStatus::Error);
    REAL_GOTO((op - base) + int32_t(start));
  }
  REAL_CASE(op_globalvar, ROP_GLOBALVAR)
    for (const RToken& name : op->node->children) DeclareGlobal(name.id);
    REAL_NEXT();
  REAL_CASE(op_stop, ROP_STOP)
    return op->count;
  REAL_CASE(op_call_real, ROP_CALL_REAL) {
    // A call takes a step: with a budget, the tree counts it.
    {
      double v;
      if (ScriptState().stepBudget >= 0 || !op->function(acc, v)) goto miss;
      acc = v;
    }
    REAL_NEXT();
  }
  REAL_CASE(op_return, ROP_RETURN)
    if (op->keep) result->SetReal(acc);
    return int(EStatus::Exit);
  REAL_CASE(op_slow_return, ROP_SLOW_RETURN) {
    const EStatus status =
        op->keep ? ReturnValue(context, *op->node, *result) : DiscardingStatement(context, *op->node, true);
    context.replay.reset();
    return int(status);
  }
#if !defined(__GNUC__)
  }
#endif
push_read:
  if (!p || p->Kind() != VALUE_REAL) goto miss;
  *sp++ = acc;
  acc = p->real;
  REAL_NEXT();
store:
  slot->SetReal(acc);
  if (op->keep) result->SetReal(acc);
  acc = *--sp;
  REAL_NEXT();
miss:
  // A pure node's code has no slow path; a statement's runs it on the tree
  // from the start, which its fast path has not changed.
  // After a call it is run again with the values computed so far.
  if (!guard) return kRealMiss;
  const RRealOp* const missed = guard;
#if defined(__GNUC__)
  if (++missed->hint == kMaxStatementMisses) missed->label = kLabels[missed->op];
#else
  ++missed->hint;
#endif
  *sp = acc;
  PrepareReplay(context, missed, op, stack + 1);
  sp = stack;
  REAL_GOTO(missed->target);
#undef REAL_CASE
#undef REAL_NEXT
#undef REAL_GOTO
#undef REAL_DISPATCH
}
