// The interpreter: expressions and statements over the code tree, and the
// entry points that run a compiled piece of code.
#include <cmath>
#include <cstring>

#include "script/code_error.h"
#include "script/error_report.h"
#include "script/interpreter.h"
#include "script/operators.h"
#include "script/real_code.h"
#include "script/interpreter_shared.h"
#include "script/world_interface.h"

// The flag is read by ExecuteInLine at the start of each run, so a change takes effect with the
// next run, nested ones included. Code without byte code walks the tree whatever the flag says.
void SetProgramByteCode(bool on) { ScriptState().programByteCode = on; }

void SetStepBudget(int64_t steps) { ScriptState().stepBudget = steps; }
int64_t StepBudget() { return ScriptState().stepBudget; }

// Returns true so that a caller can hand the result on as its own answer. The message is kept only
// if no earlier error of this run is on record, because RecordCodeError ignores later ones.
bool BudgetExhausted(RCodeContext& context, int32_t position) {
  ScriptState().stepBudget = 0;
  RecordCodeError(*context.code, position, "Step budget exhausted.");
  return true;
}

namespace {



// The storage of a fixed-scope reference with a fast path, or null when it
// is missing.
[[gnu::always_inline]] inline RValue* FastLookup(RCodeContext& context, const RToken& node) {
  // The pointer leads into live storage, not to a copy. Null is not an error yet: the caller
  // decides between a fuller lookup, MissingVariable and creating the variable.
  switch (node.fast) {
    case FAST_LOCAL_VAR:
      return context.locals ? context.locals->LookupPlain(node.id, node.hint) : nullptr;
    case FAST_UNQUALIFIED_VAR:
      // Declaring a global happens when the globalvar statement runs, so the choice between the
      // two lists is made on every lookup and cannot be fixed at compile time. Once declared, a
      // name missing from the globals does not fall back to self.
      if (IsDeclaredGlobal(node.id)) return GlobalVariables().LookupPlain(node.id, node.hint);
      [[fallthrough]];
    case FAST_SELF_VAR:
      return context.selfVars ? context.selfVars->LookupPlain(node.id, node.hint) : nullptr;
    case FAST_GLOBAL_VAR:
      return GlobalVariables().LookupPlain(node.id, node.hint);
    case FAST_OTHER_VAR: {
      CVariableList* vars = OtherVariables(context);
      return vars ? vars->LookupPlain(node.id, node.hint) : nullptr;
    }
    case FAST_ARGUMENT:
      // The slots belong to the script now running, since RunScriptIn swaps them around each call.
      // An argument is therefore never missing here, and an unused one reads as the zero value.
      return &ScriptState().argumentSlots[node.slot];
    default:
      return nullptr;
  }
}

// The variable list an element reference with a fast path names, as the
// general scope access would choose it; null when there is none (no self,
// no local written yet).
inline CVariableList* ElementList(RCodeContext& context, const RToken& node) {
  return ElementVariables(context, node.scope, node.id);
}

// An element reference with a fast path: evaluates the indices, then finds
// the storage (null when the variable or the element is missing); false
// after an error.
inline bool ElementLookup(RCodeContext& context, const RToken& node, const RValue*& p, int32_t& element) {
  // Indices come first because they may call scripts that declare or write variables; the list and
  // the variable are looked up afterwards, in the state those calls leave.
  if (!ResolveElement(context, node, element)) return false;
  CVariableList* vars = ElementList(context, node);
  const RVariable* v = vars ? vars->FindHinted(node.id, node.hint) : nullptr;
  // A null p still goes with a true return: nothing has been recorded, and the caller passes the
  // element to MissingVariable.
  p = v ? CVariableList::ElementOf(*v, element) : nullptr;
  return true;
}

// The value of an operand without copying it when it already lies somewhere
// (a constant, a variable); otherwise evaluated into `scratch`.
inline const RValue* Operand(RCodeContext& context, const RToken& node, RValue& scratch) {
  // The result may point into the tree, into a variable or to `scratch`, so use it before running
  // code that could write variables, and never write through it. Null means the evaluation failed.
  if (node.kind == NODE_CONSTANT) return &node.value;
  // A statement handed over from the byte code takes what it computed.
  if (context.replay) [[unlikely]]
    return EvaluateNode(context, node, scratch) ? &scratch : nullptr;
  if (node.kind == NODE_FIXED_VARIABLE && node.fast != FAST_NONE) {
    // A variable that is missing falls out of this branch to EvaluateNode below, which settles
    // what a missing one means.
    if (const RValue* p = FastLookup(context, node)) return p;
  } else if (node.kind == NODE_VARIABLE && node.fast == FAST_ELEMENT) {
    const RValue* p = nullptr;
    int32_t element = 0;
    if (!ElementLookup(context, node, p, element)) return nullptr;
    if (p) return p;
    return MissingVariable(context, node, element, scratch) ? &scratch : nullptr;
  }
  return EvaluateNode(context, node, scratch) ? &scratch : nullptr;
}


// Arithmetic and comparison of two reals inline; everything else (and
// every error) goes through the shared operator routine.
inline bool Binary(RCodeContext& context, int32_t op, int32_t position, RValue& left, const RValue& right) {
  // `left` is operand and result at once. When RealBinary declines, the shared routine gets the
  // same pair and does the reporting.
  if (left.Kind() == VALUE_REAL && right.Kind() == VALUE_REAL) {
    if (RealBinary(op, left.real, right.real, left.real)) return true;
  } else if (left.Kind() == VALUE_STRING && right.Kind() == VALUE_STRING && (op == TK_EQUAL || op == TK_NOT_EQUAL)) {
    // Equal strings are exactly the byte-equal ones.
    const bool equal = left.Str() == right.Str();
    // Worked through for "a" != "b": equal is false and op == TK_EQUAL is false, the two agree, so
    // the result is 1. For "a" != "a" they differ and it is 0.
    left.SetReal(equal == (op == TK_EQUAL) ? 1.0 : 0.0);
    return true;
  }
  return BinaryOperation(*context.code, op, position, left, right);
}

// Misses add up over all runs of a node and a success does not lower the count. After the eighth,
// the node goes straight to general evaluation, which saves reading its operands twice.
constexpr uint8_t kMaxRealMisses = 8;


// A pure node (see RToken::pure) on plain reals: false, with nothing
// recorded, when a value read is missing or not a real or an operator would
// fail; the caller then evaluates the node in full, which reads the same
// values and reports what is wrong.
bool TryReal(RCodeContext& context, const RToken& node, double& v);

// TryReal with its most common operands (constants and variables) inline.
[[gnu::always_inline]] inline bool RealOperand(RCodeContext& context, const RToken& node, double& v) {
  // On a false return `v` may already have been written, so callers must not use it.
  if (node.kind == NODE_CONSTANT) {
    v = node.value.real;
    return node.value.Kind() == VALUE_REAL;
  }
  if (node.kind == NODE_FIXED_VARIABLE) {
    const RValue* p = FastLookup(context, node);
    if (!p || p->Kind() != VALUE_REAL) return false;
    v = p->real;
    return true;
  }
  return TryReal(context, node, v);
}

// A node of real arithmetic over plain reads, tried as doubles first; a node
// that keeps missing (it holds strings) stops trying.
bool RealShortcut(RCodeContext& context, const RToken& node, RValue& out) {
  // `out` is written only on success, so after a miss the caller starts from an untouched value.
  // With a replay active the shortcut would read variables again instead of taking the values
  // already computed.
  if (!node.pure || node.realMisses >= kMaxRealMisses || context.replay) return false;
  double v;
  if (TryReal(context, node, v)) {
    out.SetReal(v);
    return true;
  }
  ++node.realMisses;
  return false;
}


bool TryReal(RCodeContext& context, const RToken& node, double& v) {
  // A node with byte code of its own runs that; the switch below serves pure nodes that have none.
  if (node.real) return RunRealExpression(context, *node.real, v);
  switch (node.kind) {
    case NODE_CONSTANT:
      v = node.value.real;
      return node.value.Kind() == VALUE_REAL;
    case NODE_FIXED_VARIABLE: {
      const RValue* p = FastLookup(context, node);
      if (!p || p->Kind() != VALUE_REAL) return false;
      v = p->real;
      return true;
    }
    case NODE_VARIABLE: {
      // Indices fold into one element number: a[k] gives k, and a[i, j] gives i * kArrayRowLength
      // + j. The children from 1 on are the indices.
      int64_t element = 0;
      for (size_t i = 1; i < node.children.size(); ++i) {
        double d;
        if (!RealOperand(context, node.children[i], d)) return false;
        const int64_t k = RoundIndex(d);
        // An index out of range is a mere miss here. Full evaluation resolves the same index again
        // and reports it if need be.
        if (k < 0 || k >= kArrayRowLength) return false;
        element = element * kArrayRowLength + k;
      }
      CVariableList* vars = ElementList(context, node);
      const RVariable* var = vars ? vars->FindHinted(node.id, node.hint) : nullptr;
      const RValue* p = var ? CVariableList::ElementOf(*var, int32_t(element)) : nullptr;
      if (!p || p->Kind() != VALUE_REAL) return false;
      v = p->real;
      return true;
    }
    case NODE_UNARY:
      if (!RealOperand(context, node.children[0], v)) return false;
      switch (node.id) {
        case TK_MINUS: v = -v; return true;
        case TK_PLUS: return true;
        // The same threshold as EvaluateCondition: below 0.5 counts as false, so not 0.4 is 1 and
        // not 0.5 is 0.
        case TK_NOT: v = v < 0.5 ? 1.0 : 0.0; return true;
        default: return false;
      }
    case NODE_BINARY: {
      double l, r;
      if (!RealOperand(context, node.children[0], l) || !RealOperand(context, node.children[1], r)) return false;
      return RealBinary(node.id, l, r, v);
    }
    default:
      return false;
  }
}

}  // namespace

bool EvaluateNode(RCodeContext& context, const RToken& node, RValue& out) {
  // Take supplies the value when the byte code has computed this node already; otherwise the node
  // is evaluated as usual. Asking first keeps a call in a handed-over statement from running
  // twice.
  if (context.replay) [[unlikely]]
    if (context.replay->Take(node, out)) return true;
  switch (node.kind) {
    case NODE_CONSTANT:
      out = node.value;
      return true;
    case NODE_FIXED_VARIABLE:
      if (node.fast != FAST_NONE) {
        if (const RValue* p = FastLookup(context, node)) {
          out = *p;
          return true;
        }
        // For local, global and other variables a failed fast lookup is final. Self and
        // unqualified names go on to ReadReference, which gives them a wider lookup.
        if (node.fast != FAST_UNQUALIFIED_VAR && node.fast != FAST_SELF_VAR) return MissingVariable(context, node, 0, out);
      }
      return ReadReference(context, node, out);
    case NODE_VARIABLE:
      if (node.fast == FAST_ELEMENT) {
        const RValue* p = nullptr;
        int32_t element = 0;
        if (!ElementLookup(context, node, p, element)) return false;
        if (p) {
          out = *p;
          return true;
        }
        return MissingVariable(context, node, element, out);
      }
      return ReadReference(context, node, out);
    case NODE_CALL:
      return CallFunction(context, node, out);
    case NODE_UNARY:
      if (RealShortcut(context, node, out)) return true;
      // The operand is built in `out` and the operator then works on it in place, so after a
      // failure `out` may hold a partial value. Callers that must keep the old one save it, as
      // EvaluateAssigned does.
      if (!EvaluateNode(context, node.children[0], out)) return false;
      return UnaryOperation(*context.code, node.id, node.position, out);
    case NODE_BINARY: {
      if (RealShortcut(context, node, out)) return true;
      if (!EvaluateNode(context, node.children[0], out)) return false;
      RValue scratch;
      // The right side is evaluated whatever the left side gave, for logical operators too: in
      // `false && f()` the function f still runs. The left value waits in `out`, hence the
      // separate scratch.
      const RValue* right = Operand(context, node.children[1], scratch);
      if (!right) return false;
      return Binary(context, node.id, node.position, out, *right);
    }
    default:
      RecordCodeError(*context.code, node.position, "(Sub-)expression expected.");
      return false;
  }
}

const RValue* EvaluateOperand(RCodeContext& context, const RToken& node, RValue& scratch) {
  return Operand(context, node, scratch);
}

bool TryRealOperand(RCodeContext& context, const RToken& node, double& v) {
  // Shortcuts would read again what a statement handed over from the byte
  // code has computed already.
  if (context.replay) [[unlikely]]
    return false;
  switch (node.kind) {
    case NODE_CONSTANT:
    case NODE_FIXED_VARIABLE: return RealOperand(context, node, v);
    case NODE_UNARY:
    // A miss is not counted here. Callers in this unit fall back to EvaluateNode, where
    // RealShortcut meets the same node and counts it.
    case NODE_BINARY: return node.pure && node.realMisses < kMaxRealMisses && TryReal(context, node, v);
    case NODE_VARIABLE:
      // An element read with plain indices; one that keeps holding strings
      // stops trying.
      if (!node.real || node.realMisses >= kMaxRealMisses) return false;
      if (RunRealExpression(context, *node.real, v)) return true;
      // Element reads do not pass through RealShortcut, so their misses have to be counted on the
      // spot.
      ++node.realMisses;
      return false;
    default: return false;
  }
}

namespace {

// Since the first recorded error wins, the message given here shows only when the step that failed
// recorded nothing more exact itself.
EStatus Fail(RCodeContext& context, int32_t position, const char* message) {
  RecordCodeError(*context.code, position, message);
  return EStatus::Error;
}

// Every token not listed becomes exclusive or, so a new compound operator needs its own case, and
// a plain TK_ASSIGN must not be passed in.
int32_t CompoundOperator(int32_t op) {
  switch (op) {
    case TK_PLUS_ASSIGN: return TK_PLUS;
    case TK_MINUS_ASSIGN: return TK_MINUS;
    case TK_TIMES_ASSIGN: return TK_TIMES;
    case TK_DIVIDE_ASSIGN: return TK_DIVIDE;
    case TK_OR_ASSIGN: return TK_BIT_OR;
    case TK_AND_ASSIGN: return TK_BIT_AND;
    default: return TK_BIT_XOR;
  }
}

// The value of a compound assignment: plain real arithmetic or an element
// read as a double first, else as Operand.
inline const RValue* CompoundValue(RCodeContext& context, const RToken& node, RValue& scratch) {
  double d;
  // Constants and fixed variables skip the attempt because Operand can return a pointer to them
  // without copying.
  if ((node.kind == NODE_BINARY || node.kind == NODE_UNARY || node.kind == NODE_VARIABLE) &&
      TryRealOperand(context, node, d)) {
    scratch.SetReal(d);
    return &scratch;
  }
  return Operand(context, node, scratch);
}

// Evaluates the value of an assignment into `result`. When that fails,
// `result` keeps what it held before (the value of the last assignment that
// completed) rather than a piece of the failed expression: execute_string
// returns it.
bool EvaluateAssigned(RCodeContext& context, const RToken& valueNode, RValue& result) {
  // Plain real arithmetic cannot fail once it has a value, so nothing needs
  // keeping.
  double d;
  if (TryRealOperand(context, valueNode, d)) {
    result.SetReal(d);
    return true;
  }
  // Evaluation uses `result` as working space. In `x = 1 + f()` it holds 1 while f runs; if f
  // fails, that 1 would be left as the outcome without the saved value.
  RValue before = std::move(result);
  if (EvaluateNode(context, valueNode, result)) return true;
  result = std::move(before);
  return false;
}

}  // namespace

// Stores the value in the target and leaves it in `result` too. There are four routes: plain and
// compound assignment to a fast variable, an element of a user variable, and the general
// reference. In each, the value is computed before the target's storage is fetched.
EStatus ExecuteAssignment(RCodeContext& context, const RToken& node, RValue& result) {
  const RToken& target = node.children[0];
  const RToken& valueNode = node.children[1];
  const int32_t op = node.id;

  // The simple case: a plain assignment to a variable with a fast path.
  if (op == TK_ASSIGN && target.kind == NODE_FIXED_VARIABLE && target.fast != FAST_NONE) {
    // The expression may run a script that declares the target's name global, so the slot is
    // chosen only afterwards; chosen earlier, the value would land in self's list.
    if (!EvaluateAssigned(context, valueNode, result)) return EStatus::Error;
    RValue* slot = nullptr;
    switch (target.fast) {
      // Locals() yields a list even where reading finds `context.locals` null, so the first write
      // to a local works.
      case FAST_LOCAL_VAR: slot = &context.Locals().PlainSlot(target.id, target.hint); break;
      case FAST_UNQUALIFIED_VAR:
        if (IsDeclaredGlobal(target.id)) {
          slot = &GlobalVariables().PlainSlot(target.id, target.hint);
          break;
        }
        [[fallthrough]];
      case FAST_SELF_VAR:
        if (context.selfVars) slot = &context.selfVars->PlainSlot(target.id, target.hint);
        break;
      case FAST_GLOBAL_VAR: slot = &GlobalVariables().PlainSlot(target.id, target.hint); break;
      case FAST_OTHER_VAR:
        if (CVariableList* vars = OtherVariables(context)) slot = &vars->PlainSlot(target.id, target.hint);
        break;
      case FAST_ARGUMENT:
        // CallWithFrame compares this counter before and after a script. Without the increment, a
        // script called with one argument that writes slot 3 would have only slot 0 cleared, and
        // the next user of the frame would find the old value.
        ++ScriptState().argumentWrites;
        slot = &ScriptState().argumentSlots[target.slot];
        break;
      default: break;
    }
    if (!slot) return Fail(context, node.position, "Cannot assign to the variable");
    *slot = result;
    return EStatus::Normal;
  }

  // Arguments take the general route further down, because the in-place write here does not raise
  // argumentWrites.
  if (op != TK_ASSIGN && target.kind == NODE_FIXED_VARIABLE && target.fast != FAST_NONE &&
      target.fast != FAST_ARGUMENT) {
    // Compound assignment in place: the operator leaves the variable
    // unchanged when it fails.
    RValue scratch;
    // The value comes before the variable is read. If x is 1 and f sets x to 10 and returns 2, `x
    // += f()` gives 12, not 3.
    const RValue* value = CompoundValue(context, valueNode, scratch);
    if (!value) return EStatus::Error;
    if (RValue* slot = FastLookup(context, target)) {
      // The result holding the variable's own string (the last statement
      // was this one, in a loop) would make every append copy the whole
      // string; it lets go meanwhile, and an operator that fails leaves
      // the variable, and so the result, as they were.
      const bool shared = result.body != nullptr && result.body == slot->body;
      if (shared) result.Clear();
      if (!Binary(context, CompoundOperator(op), valueNode.position, *slot, *value)) {
        if (shared) result = *slot;
        return EStatus::Error;
      }
      result = *slot;
      return EStatus::Normal;
    }
    // A missing variable is reported, or starts from 0 when missing values
    // read as zero.
    RValue current;
    if (!MissingVariable(context, target, 0, current)) return EStatus::Error;
    if (!Binary(context, CompoundOperator(op), valueNode.position, current, *value)) return EStatus::Error;
    result = std::move(current);
    if (!ScopeSetVariable(context, target.scope, target.id, 0, result))
      return Fail(context, node.position, "Cannot assign to the variable");
    return EStatus::Normal;
  }

  if (target.kind == NODE_VARIABLE && target.fast == FAST_ELEMENT) {
    // An element of a user variable: indices, then the value, then the store.
    int32_t element = 0;
    // The element number is worked out once and serves both the read and the store, so a call
    // inside an index of `a[f()] += 1` runs a single time.
    if (!ResolveElement(context, target, element)) return EStatus::Error;
    if (op == TK_ASSIGN) {
      if (!EvaluateAssigned(context, valueNode, result)) return EStatus::Error;
    } else {
      RValue scratch;
      const RValue* value = CompoundValue(context, valueNode, scratch);
      if (!value) return EStatus::Error;
      CVariableList* vars = ElementList(context, target);
      const RVariable* v = vars ? vars->FindHinted(target.id, target.hint) : nullptr;
      const RValue* stored = v ? CVariableList::ElementOf(*v, element) : nullptr;
      // The operator works on a copy, and `result` and the element change only after it has
      // succeeded.
      RValue current;
      if (stored) current = *stored;
      else if (!MissingVariable(context, target, element, current)) return EStatus::Error;
      if (!Binary(context, CompoundOperator(op), valueNode.position, current, *value)) return EStatus::Error;
      result = std::move(current);
    }
    // ElementList gives null for local scope while no local has been written; a store needs the
    // list to exist, so it goes through Locals().
    CVariableList* vars = target.scope == SCOPE_LOCAL ? &context.Locals() : ElementList(context, target);
    if (!vars) return Fail(context, node.position, "Cannot assign to the variable");
    vars->ElementSlot(target.id, element, target.hint) = result;
    return EStatus::Normal;
  }

  RReference ref;
  // Scope and element are resolved once, before the value, and the same reference is used for
  // reading and writing.
  if (!ResolveReference(context, target, ref)) return EStatus::Error;
  if (op == TK_ASSIGN) {
    if (!EvaluateAssigned(context, valueNode, result)) return EStatus::Error;
  } else {
    RValue scratch;
    const RValue* value = Operand(context, valueNode, scratch);
    if (!value) return EStatus::Error;
    RValue current;
    if (!ScopeGetVariable(context, ref.scope, ref.id, ref.element, current) &&
        !MissingVariable(context, target, ref.element, current))
      return EStatus::Error;
    if (!Binary(context, CompoundOperator(op), valueNode.position, current, *value)) return EStatus::Error;
    result = std::move(current);
  }
  if (!ScopeSetVariable(context, ref.scope, ref.id, ref.element, result))
    return Fail(context, node.position, "Cannot assign to the variable");
  return EStatus::Normal;
}

namespace {

EStatus With(RCodeContext& context, const RToken& node, RValue& result) {
  RWithState with;
  if (!BeginWith(context, node, with)) return EStatus::Error;
  EStatus status = EStatus::Normal;
  while (NextWith(context, with)) {
    status = ExecuteStatement(context, node.children[1], result);
    if (status == EStatus::Break) {
      // A break ends a with over several instances and stops there. With a single target it
      // travels on: `with (other) break;` inside a repeat ends the repeat too.
      if (with.several) status = EStatus::Normal;
      break;
    }
    if (status == EStatus::Exit || status == EStatus::Error) break;
    status = EStatus::Normal;
  }
  // The loop above leaves by break, not return, so that this is reached after an exit or an error
  // as well.
  EndWith(context, with);
  return status == EStatus::Continue ? EStatus::Normal : status;
}

// Children are the value, then labels and statements in source order. For value, case 1, a, case
// 2, b, break, the value 1 starts at index 1 and runs a, passes the label and runs b; the value 2
// starts at index 3 and runs b.
EStatus Switch(RCodeContext& context, const RToken& node, RValue& result) {
  size_t start;
  if (!SwitchStart(context, node, start)) return EStatus::Error;
  for (size_t i = start + 1; i < node.children.size(); ++i) {
    const RToken& statement = node.children[i];
    if (statement.kind == NODE_CASE || statement.kind == NODE_DEFAULT) continue;
    EStatus s = ExecuteStatement(context, statement, result);
    if (s == EStatus::Break) return EStatus::Normal;
    // Continue, exit and errors belong to the surrounding loop or program; a switch absorbs
    // nothing but break.
    if (s != EStatus::Normal) return s;
  }
  return EStatus::Normal;
}

}  // namespace

// Saves the current self and other and works out whom to visit, but leaves the context as it is. A
// failure therefore needs no EndWith.
bool BeginWith(RCodeContext& context, const RToken& node, RWithState& with) {
  RValue target;
  if (!EvaluateNode(context, node.children[0], target)) return false;
  if (!target.IsReal()) {
    RecordCodeError(*context.code, node.children[0].position, "Object id expected");
    return false;
  }
  const int32_t v = RoundToInt32(target.real);
  if (v == SCOPE_LOCAL || v == SCOPE_GLOBAL) {
    RecordCodeError(*context.code, node.position,
                    v == SCOPE_LOCAL ? "Cannot use local in with statement." : "Cannot use global in with statement.");
    return false;
  }
  with.self = context.self;
  with.other = context.other;
  with.selfVars = context.selfVars;
  // Null stands for nobody to visit. It stays so for noone, for an unknown instance id and for an
  // instance marked deleted; the body is then skipped without an error.
  with.single = nullptr;
  with.several = false;
  ICodeWorld& world = CodeWorld();
  if (v == SCOPE_SELF || v == SCOPE_UNQUALIFIED) {
    with.single = context.self;
  } else if (v == SCOPE_OTHER) {
    with.single = context.other;
  } else if (v >= 100000) {
    CInstance* const inst = world.FindInstance(v);
    if (inst && !world.IsMarkedDeleted(inst)) with.single = inst;
  } else if (v != SCOPE_NOONE) {
    // Visited by position; the number of positions is fixed at the start.
    with.several = true;
    with.object = v;
    with.next = 0;
    // If an object has 3 instances and the body creates a fourth, positions 0 to 2 are still the
    // only ones visited.
    with.count = uint32_t(v == SCOPE_ALL ? world.InstanceCount() : world.ObjectInstanceCount(v));
  }
  return true;
}

bool NextWith(RCodeContext& context, RWithState& with) {
  CInstance* inst = nullptr;
  if (!with.several) {
    inst = with.single;
    // Cleared so that the next call finds nobody and ends the loop after one pass.
    with.single = nullptr;
  } else {
    ICodeWorld& world = CodeWorld();
    while (!inst && with.next < with.count) {
      const size_t at = with.next++;
      inst = with.object == SCOPE_ALL ? world.InstanceAt(at) : world.ObjectInstanceAt(with.object, at);
      // Tested at the moment of the visit, since the body may have deleted instances that were
      // alive when the with began.
      if (inst && world.IsMarkedDeleted(inst)) inst = nullptr;
    }
  }
  if (!inst) return false;
  // Other is the instance that ran the with statement, not the one visited before.
  context.other = with.self;
  context.self = inst;
  // The fast paths read selfVars without looking at self, so the two must change together;
  // otherwise the body would use the previous instance's variables.
  context.selfVars = SelfVariables(context);
  return true;
}

bool SwitchStart(RCodeContext& context, const RToken& node, size_t& start) {
  RValue value;
  if (!EvaluateNode(context, node.children[0], value)) return false;
  const size_t n = node.children.size();
  for (size_t i = 1; i < n; ++i) {
    const RToken& label = node.children[i];
    start = i;
    // Labels are tried in source order and default matches at once, so a case written after it is
    // never compared, though its statements can be reached by falling through.
    if (label.kind == NODE_DEFAULT) return true;
    if (label.kind != NODE_CASE) continue;
    RValue scratch;
    const RValue* c = Operand(context, label.children[0], scratch);
    if (!c) return false;
    // Exact equality, no tolerance; a real label has empty text.
    if (value.IsString() ? value.Str() == c->Str() : (c->IsReal() && c->real == value.real)) return true;
  }
  // One past the last child: no label matched, and the loop in Switch runs nothing.
  start = n;
  return true;
}

// `message` is for a value that is not a real. An expression that fails by itself keeps its own
// error.
bool EvaluateReal(RCodeContext& context, const RToken& expr, const char* message, double& out) {
  if (TryRealOperand(context, expr, out)) return true;
  RValue scratch;
  const RValue* v = Operand(context, expr, scratch);
  if (!v) return false;
  if (v->Kind() != VALUE_REAL) {
    RecordCodeError(*context.code, expr.position, message);
    return false;
  }
  out = v->real;
  return true;
}

// At least 0.5 counts as true: 0.5 does, 0.4 does not. A failure also returns false, so callers
// must look at `error` before they act on the answer.
bool EvaluateCondition(RCodeContext& context, const RToken& expr, const char* message, bool& error) {
  double d;
  error = !EvaluateReal(context, expr, message, d);
  return !error && d >= 0.5;
}

EStatus ExecuteStatement(RCodeContext& context, const RToken& node, RValue& result) {
  // Each statement takes a step before it runs, an empty one included, so even `while (true);`
  // counts its passes.
  if (!Step(context, node)) return EStatus::Error;
  switch (node.kind) {
    case NODE_BLOCK:
      for (const RToken& s : node.children) {
        EStatus st = ExecuteStatement(context, s, result);
        // Any status but Normal skips the rest of the block and goes up until a loop, a with, a
        // switch or the program's end deals with it.
        if (st != EStatus::Normal) return st;
      }
      return EStatus::Normal;
    case NODE_ASSIGN: return ExecuteAssignment(context, node, result);
    case NODE_CALL: return CallFunction(context, node, result) ? EStatus::Normal : EStatus::Error;
    case NODE_IF: {
      bool error = false;
      bool yes = EvaluateCondition(context, node.children[0], "Expression expected", error);
      if (error) return EStatus::Error;
      if (yes) return ExecuteStatement(context, node.children[1], result);
      if (node.children.size() > 2) return ExecuteStatement(context, node.children[2], result);
      return EStatus::Normal;
    }
    case NODE_WHILE:
      for (;;) {
        bool error = false;
        bool yes = EvaluateCondition(context, node.children[0], "Boolean expression expected", error);
        if (error) return EStatus::Error;
        if (!yes) return EStatus::Normal;
        // A Continue status needs no test of its own; it simply leads back to the condition.
        EStatus st = ExecuteStatement(context, node.children[1], result);
        if (st == EStatus::Break) return EStatus::Normal;
        if (st == EStatus::Exit || st == EStatus::Error) return st;
      }
    // Runs the body at least once and repeats until the condition becomes true. After a continue
    // the condition is still tested.
    case NODE_DO:
      for (;;) {
        EStatus st = ExecuteStatement(context, node.children[0], result);
        if (st == EStatus::Break) return EStatus::Normal;
        if (st == EStatus::Exit || st == EStatus::Error) return st;
        bool error = false;
        bool yes = EvaluateCondition(context, node.children[1], "Boolean expression expected", error);
        if (error) return EStatus::Error;
        if (yes) return EStatus::Normal;
      }
    case NODE_FOR: {
      // The start and step statements write here, so `result` keeps what the body left.
      RValue scratch;
      EStatus st = ExecuteStatement(context, node.children[0], scratch);
      if (st != EStatus::Normal) return st;
      for (;;) {
        bool error = false;
        bool yes = EvaluateCondition(context, node.children[1], "Expression expected", error);
        if (error) return EStatus::Error;
        if (!yes) return EStatus::Normal;
        st = ExecuteStatement(context, node.children[3], result);
        if (st == EStatus::Break) return EStatus::Normal;
        if (st == EStatus::Exit || st == EStatus::Error) return st;
        // Child 2, the step statement, runs after the body, which is child 3. Continue gets here
        // as well, so `for (i = 0; i < 3; i += 1) continue;` still ends, with i at 3.
        st = ExecuteStatement(context, node.children[2], scratch);
        if (st != EStatus::Normal) return st;
      }
    }
    case NODE_REPEAT: {
      double count;
      if (!EvaluateReal(context, node.children[0], kRepeatCountMessage, count)) return EStatus::Error;
      // The count is fixed before the first pass, so the body cannot change it; zero or a negative
      // count runs nothing.
      const int32_t n = RoundToInt32(count);
      for (int32_t i = 0; i < n; ++i) {
        if (!Step(context, node)) return EStatus::Error;
        EStatus st = ExecuteStatement(context, node.children[1], result);
        if (st == EStatus::Break) return EStatus::Normal;
        if (st == EStatus::Exit || st == EStatus::Error) return st;
      }
      return EStatus::Normal;
    }
    case NODE_EXIT: return EStatus::Exit;
    case NODE_BREAK: return EStatus::Break;
    case NODE_CONTINUE: return EStatus::Continue;
    case NODE_WITH: return With(context, node, result);
    case NODE_RETURN:
      // The value travels in `result` and the status is the same Exit as for an exit statement, so
      // enclosing loops need no separate case.
      if (!EvaluateNode(context, node.children[0], result)) return EStatus::Error;
      return EStatus::Exit;
    case NODE_SWITCH: return Switch(context, node, result);
    // Switch steps over labels among its direct children, so one gets here when it stands
    // elsewhere, for instance in a block nested inside the switch.
    case NODE_CASE: return Fail(context, node.position, "Case statement only allowed inside switch statement.");
    case NODE_DEFAULT:
      return Fail(context, node.position, "Default statement only allowed inside switch statement.");
    // Nothing to do at run time: the compiler has already collected the declared names in
    // CCode::LocalIds.
    case NODE_VAR: return EStatus::Normal;
    case NODE_GLOBALVAR:
      for (const RToken& name : node.children) DeclareGlobal(name.id);
      return EStatus::Normal;
    case NODE_EMPTY:
      // A lone ";" where a statement stands does nothing.
      return EStatus::Normal;
    default:
      return Fail(context, node.position, "Statement expected.");
  }
}

// An empty program leaves `result` as the caller set it. A break or continue outside any loop
// comes back as the status and ends the program early; ExecuteInLine treats everything but Error
// as success.
EStatus RunProgram(RCodeContext& context, const RToken& root, RValue& result) {
  if (root.kind == NODE_EMPTY_PROGRAM) return EStatus::Normal;
  if (root.kind == NODE_BLOCK) return ExecuteStatement(context, root, result);
  return Fail(context, root.position, "This is not a program.");
}

bool Execute(const CCode& code, CInstance* self, CInstance* other, RValue& result) {
  return ExecuteInLine(code, self, other, nullptr, result);
}

// `selfVars` replaces self's own variable list, and null means the usual one. Inside a with, the
// visited instance's own list is used instead.
bool ExecuteWithVariables(const CCode& code, CInstance* self, CInstance* other, CVariableList* selfVars,
                          RValue& result) {
  return ExecuteInLine(code, self, other, selfVars, result);
}

bool ExecuteAndReport(const CCode& code, CInstance* self, CInstance* other, RValue& result) {
  if (Execute(code, self, other, result)) return true;
  // A copy, because CodeErrorText refers to shared state that another failing run during the
  // report could overwrite. Clearing the flag marks the error as dealt with.
  std::string text = CodeErrorText();
  ClearCodeError();
  ReportError(text, false);
  return false;
}

bool ExecuteOrError(const CCode& code, CInstance* self, CInstance* other, RValue& result) {
  if (Execute(code, self, other, result)) return true;
  // The same value a failed script call returns. The error stays recorded and unreported, so
  // showing it or passing it on is up to the caller.
  result.SetString("ERROR");
  return false;
}
