// Compiling pure nodes into real byte code (the loop that runs it lies with
// the interpreter's other fast paths).
#include "script/real_code_compiler.h"

#include <algorithm>

#include "script/function_registry.h"
#include "script/run_status.h"
#include "script/script_state.h"
#include "script/math_functions.h"
#include "script/tokens.h"

namespace {

class CRealCompiler {
 public:
  explicit CRealCompiler(CRealCode& code) : code_(code) {}

  bool Emit(const RToken& node) {
    switch (node.kind) {
      case NODE_CONSTANT: {
        if (node.value.Kind() != VALUE_REAL) return false;
        Push(ROP_CONST, node).k = node.value.real;
        return true;
      }
      case NODE_FIXED_VARIABLE: {
        uint8_t op;
        switch (node.fast) {
          case FAST_LOCAL_VAR: op = ROP_LOCAL; break;
          case FAST_SELF_VAR: op = ROP_SELF; break;
          case FAST_UNQUALIFIED_VAR: op = ROP_UNQUALIFIED; break;
          case FAST_GLOBAL_VAR: op = ROP_GLOBAL; break;
          case FAST_OTHER_VAR: op = ROP_OTHER; break;
          case FAST_ARGUMENT: op = ROP_ARGUMENT; break;
          default: op = BuiltinScalar(node) ? ROP_BUILTIN : ROP_SCOPED; break;
        }
        RRealOp& read = Push(op, node);
        if (op == ROP_BUILTIN || op == ROP_SCOPED) read.scope = node.scope;
        read.id = op == ROP_ARGUMENT ? node.slot : node.id;
        if (op == ROP_LOCAL) read.hint = node.slot;
        return true;
      }
      case NODE_VARIABLE: {
        const size_t indices = node.children.size() - 1;
        const bool scoped = node.fast == FAST_CONST_SCOPE;
        if ((node.fast != FAST_ELEMENT && !scoped) || indices < 1 || indices > 2) return false;
        {
          // Indices are evaluated apart from the result.
          const RFailRule rule(*this, Apart());
          for (size_t i = 1; i < node.children.size(); ++i)
            if (!Emit(node.children[i])) return false;
        }
        RRealOp& op = Emit(scoped ? ROP_SCOPED_ELEMENT : ROP_ELEMENT, int32_t(indices) - 1, node);
        op.count = uint8_t(indices);
        op.scope = node.scope;
        op.id = node.id;
        if (node.scope == SCOPE_LOCAL) op.hint = node.slot;
        op.node = &node;
        return true;
      }
      case NODE_UNARY:
        if (!Emit(node.children[0])) return false;
        switch (node.id) {
          case TK_PLUS: return true;
          case TK_MINUS: Emit(ROP_NEG, 0, node); return true;
          case TK_NOT: Emit(ROP_NOT, 0, node); return true;
          default: return false;
        }
      case NODE_BINARY: {
        uint8_t op;
        switch (node.id) {
          case TK_PLUS: op = ROP_ADD; break;
          case TK_MINUS: op = ROP_SUB; break;
          case TK_TIMES: op = ROP_MUL; break;
          case TK_DIVIDE: op = ROP_DIVIDE; break;
          case TK_DIV: op = ROP_DIV; break;
          case TK_MOD: op = ROP_MOD; break;
          case TK_LESS: op = ROP_LESS; break;
          case TK_LESS_EQUAL: op = ROP_LESS_EQUAL; break;
          case TK_GREATER: op = ROP_GREATER; break;
          case TK_GREATER_EQUAL: op = ROP_GREATER_EQUAL; break;
          case TK_EQUAL: op = ROP_EQUAL; break;
          case TK_NOT_EQUAL: op = ROP_NOT_EQUAL; break;
          default: return false;
        }
        if (!Emit(node.children[0])) return false;
        {
          // The tree evaluates the left operand into the result and the
          // right one apart: a failure on the right leaves the left value.
          const RFailRule rule(*this, failRule_ == kResultSpine ? height_ - 1 : failRule_);
          if (!Emit(node.children[1])) return false;
        }
        Emit(op, 1, node);
        return true;
      }
      case NODE_CALL:
        // A pure call runs in line unless its argument holds a call that
        // steps, which must come after the pure call's own step.
        if (PureRealCall(node) && !HoldsCall(node.children[0])) {
          if (!Emit(node.children[0])) return false;
          Emit(ROP_CALL_REAL, 0, node).function = PureRealFunctionOf(BuiltinFunctionHandler(node.id));
          return true;
        }
        return Call(node, ROP_CALL);
      default:
        return false;
    }
  }

  bool Finish() {
    Combine(0);
    Emit(ROP_END, 0);
    return code_.depth <= kMaxRealStack;
  }

  // --- programs ---------------------------------------------------------------

  // Where break and continue go inside a loop (-1 outside any loop: they
  // stop the program with their status, as on the tree).
  struct RLoop {
    std::vector<int32_t>* breaks = nullptr;     // jumps to patch to the loop's end
    std::vector<int32_t>* continues = nullptr;  // jumps to patch to its next round
  };

  void Program(const RToken& root) {
    allowCalls_ = true;
    Statement(root, RLoop{}, true);
    Stop(int(EStatus::Normal));
    // The slow paths lie after the program, out of the way of the fast ones.
    for (const RSlow& slow : slows_) {
      code_.ops[size_t(slow.guard)].target = int32_t(code_.ops.size());
      RRealOp& op = Emit(slow.op, 0);
      op.node = slow.node;
      op.keep = slow.keep;
      op.count = slow.count;
      op.target = slow.target;
      op.target2 = slow.target2;
      // A condition's slow path jumps to its false target too, which may be
      // patched only later.
      if (slow.op == ROP_SLOW_CONDITION) falseJumps_.push_back({slow.falseJump, int32_t(code_.ops.size()) - 1});
    }
    for (const RFalseJump& j : falseJumps_) code_.ops[size_t(j.slow)].target2 = code_.ops[size_t(j.jump)].target;
  }

 private:
  struct RSlow {
    int32_t guard;  // the statement or guard operation whose target is the slow path
    uint8_t op;
    const RToken* node;
    uint8_t keep, count;
    int32_t target, target2;
    int32_t falseJump;  // conditions: the fast path's jump when false
  };
  struct RFalseJump {
    int32_t jump, slow;
  };

  int32_t Here() const { return int32_t(code_.ops.size()); }
  void Stop(int status) { Emit(ROP_STOP, 0).count = uint8_t(status); }
  void StepAt(const RToken& n) { StepAt(n.position); }
  void StepAt(int32_t position) { Emit(ROP_STEP, 0).id = position; }
  // A block's step waits for its first statement, which takes it with its
  // own when it starts with one (nothing jumps between the two).
  int32_t TakeStep() {
    const int32_t step = pendingStep_;
    pendingStep_ = -1;
    return step;
  }
  void FlushStep() {
    if (pendingStep_ >= 0) StepAt(TakeStep());
  }
  // A statement's step, with the block's waiting one; the operation's index.
  int32_t StatementStep(int32_t position) {
    const int32_t step = TakeStep();
    RRealOp& op = Emit(step >= 0 ? ROP_STEP_STATEMENT : ROP_STATEMENT, 0);
    op.id = position;
    op.id2 = step;
    return Here() - 1;
  }
  // After a rollback of StatementStep: the steps it took.
  void UndoStatementStep(const RRealOp& taken) {
    if (taken.op == ROP_STEP_STATEMENT) StepAt(taken.id2);
  }
  int32_t Jump(uint8_t op) {
    Emit(op, op == ROP_JUMP_FALSE ? 1 : 0);
    return Here() - 1;
  }
  // Where an operation goes when it leaves: a jump's or a repeat's target,
  // a tree statement's break, a condition's false target.
  void PatchTo(int32_t at, int32_t target) {
    if (at < 0) return;  // a condition that never jumps
    RRealOp& op = code_.ops[size_t(at)];
    (op.op == ROP_SLOW_CONDITION ? op.target2 : op.target) = target;
  }
  void PatchAll(const std::vector<int32_t>& at, int32_t target) {
    for (int32_t j : at) PatchTo(j, target);
  }
  // Where a continue goes: a jump's target, a tree statement's continue.
  void PatchContinues(const std::vector<int32_t>& at, int32_t target) {
    for (int32_t j : at) {
      RRealOp& op = code_.ops[size_t(j)];
      (op.op == ROP_TREE ? op.target2 : op.target) = target;
    }
  }

  // Runs a statement on the tree, with break and continue as the loop says.
  void Tree(const RToken& n, const RLoop& loop, bool keep) {
    RRealOp& op = Emit(ROP_TREE, 0);
    op.node = &n;
    op.keep = keep;
    if (loop.breaks) loop.breaks->push_back(Here() - 1);
    if (loop.continues) loop.continues->push_back(Here() - 1);
  }

  void Statement(const RToken& n, const RLoop& loop, bool keep) {
    if (n.kind != NODE_ASSIGN && n.kind != NODE_IF && n.kind != NODE_RETURN) FlushStep();
    switch (n.kind) {
      case NODE_BLOCK:
        pendingStep_ = n.position;
        for (const RToken& s : n.children) Statement(s, loop, keep);
        FlushStep();
        return;
      case NODE_VAR:
      case NODE_EMPTY:
        StepAt(n);
        return;
      case NODE_ASSIGN:
        if (!Assignment(n, keep)) Tree(n, loop, keep);
        return;
      case NODE_IF: {
        const int32_t jumpFalse = Condition(n.children[0], false, n.position);
        Statement(n.children[1], loop, keep);
        if (n.children.size() > 2) {
          const int32_t jumpEnd = Jump(ROP_JUMP);
          PatchTo(jumpFalse, Here());
          Statement(n.children[2], loop, keep);
          PatchTo(jumpEnd, Here());
        } else {
          PatchTo(jumpFalse, Here());
        }
        return;
      }
      case NODE_WHILE: {
        StepAt(n);
        std::vector<int32_t> breaks, continues;
        const int32_t top = Here();
        breaks.push_back(Condition(n.children[0], true));  // -1 when it never jumps
        Statement(n.children[1], RLoop{&breaks, &continues}, keep);
        PatchTo(Jump(ROP_JUMP), top);
        PatchContinues(continues, top);
        PatchAll(breaks, Here());
        return;
      }
      case NODE_DO: {
        StepAt(n);
        std::vector<int32_t> breaks, continues;
        const int32_t top = Here();
        Statement(n.children[0], RLoop{&breaks, &continues}, keep);
        PatchContinues(continues, Here());
        // Until the condition holds: false goes round again.
        PatchTo(Condition(n.children[1], true), top);
        PatchAll(breaks, Here());
        return;
      }
      case NODE_FOR: {
        StepAt(n);
        // The start and the step run as statements of the enclosing code:
        // a break in them leaves the enclosing loop, and they do not write
        // the result.
        Statement(n.children[0], loop, false);
        std::vector<int32_t> breaks, continues;
        const int32_t top = Here();
        breaks.push_back(Condition(n.children[1], false));
        Statement(n.children[3], RLoop{&breaks, &continues}, keep);
        PatchContinues(continues, Here());
        Statement(n.children[2], loop, false);
        // A step that counts a local up or down jumps back itself (nothing
        // lands on the jump it replaces), and so does its slow path.
        if (code_.ops.back().op == ROP_INC_LOCAL) {
          code_.ops.back().op = ROP_INC_LOCAL_JUMP;
          code_.ops.back().count = code_.ops[size_t(top)].op == ROP_GUARD;
          slows_.back().target = top;
        } else {
          Jump(ROP_JUMP);
        }
        PatchTo(Here() - 1, top);
        PatchAll(breaks, Here());
        return;
      }
      case NODE_REPEAT: {
        if (counters_ >= kMaxRepeatCounters) return Tree(n, loop, keep);
        StepAt(n);
        const int32_t counter = counters_++;
        code_.counters = std::max(code_.counters, counters_);
        RRealOp& init = Emit(ROP_REPEAT, 0);
        init.id = counter;
        init.node = &n.children[0];
        std::vector<int32_t> breaks, continues;
        const int32_t top = Here();
        RRealOp& next = Emit(ROP_REPEAT_NEXT, 0);
        next.id = counter;
        next.node = &n;
        breaks.push_back(top);
        Statement(n.children[1], RLoop{&breaks, &continues}, keep);
        PatchTo(Jump(ROP_JUMP), top);
        PatchContinues(continues, top);
        PatchAll(breaks, Here());
        --counters_;
        return;
      }
      case NODE_WITH:
        if (withs_ >= kMaxWithDepth) return Tree(n, loop, keep);
        StepAt(n);
        With(n, loop, keep);
        return;
      case NODE_GLOBALVAR:
        StepAt(n);
        Emit(ROP_GLOBALVAR, 0).node = &n;
        return;
      case NODE_SWITCH:
        StepAt(n);
        Switch(n, loop, keep);
        return;
      case NODE_RETURN:
        if (!Return(n, keep)) Tree(n, loop, keep);
        return;
      case NODE_CALL:
        if (!CallStatement(n, keep)) Tree(n, loop, keep);
        return;
      case NODE_EXIT:
        StepAt(n);
        Stop(int(EStatus::Exit));
        return;
      case NODE_BREAK:
      case NODE_CONTINUE: {
        StepAt(n);
        std::vector<int32_t>* jumps = n.kind == NODE_BREAK ? loop.breaks : loop.continues;
        if (!jumps) return Stop(int(n.kind == NODE_BREAK ? EStatus::Break : EStatus::Continue));
        jumps->push_back(Jump(ROP_JUMP));
        return;
      }
      default:
        Tree(n, loop, keep);
        return;
    }
  }

  // A with statement's body as a loop over the instances it visits. A
  // break in a with of one instance (self, other, an instance id) leaves
  // the enclosing loop, as on the tree; over several it ends the with.
  void With(const RToken& n, const RLoop& loop, bool keep) {
    const int32_t level = withs_++;
    RRealOp& begin = Emit(ROP_WITH, 0);
    begin.id = level;
    begin.node = &n;
    const int32_t top = Here();
    Emit(ROP_WITH_NEXT, 0).id = level;
    std::vector<int32_t> breaks, continues;
    Statement(n.children[1], RLoop{&breaks, &continues}, keep);
    PatchTo(Jump(ROP_JUMP), top);
    PatchContinues(continues, top);
    const int32_t passBreak = Here();
    Emit(ROP_WITH_BREAK, 0).id = level;
    if (loop.breaks) loop.breaks->push_back(passBreak);
    PatchAll(breaks, passBreak);
    const int32_t end = Here();
    Emit(ROP_WITH_END, 0).id = level;
    code_.ops[size_t(top)].target = end;
    code_.ops[size_t(passBreak)].target2 = end;
    --withs_;
  }

  // A switch statement: a jump table, one jump for each child its start can
  // be (the labels, and the number of children for none), then the
  // statements with the labels' places among them. A break ends the
  // switch; a continue is the enclosing loop's.
  void Switch(const RToken& n, const RLoop& loop, bool keep) {
    Emit(ROP_SWITCH, 0).node = &n;
    const size_t count = n.children.size();
    std::vector<int32_t> table(count);
    for (int32_t& jump : table) jump = Jump(ROP_JUMP);
    std::vector<int32_t> breaks;
    for (size_t i = 1; i < count; ++i) {
      const RToken& child = n.children[i];
      if (child.kind == NODE_CASE || child.kind == NODE_DEFAULT)
        PatchTo(table[i - 1], Here());
      else
        Statement(child, RLoop{&breaks, loop.continues}, keep);
    }
    // The other children are never a start: their jumps go to the end too.
    for (size_t i = 1; i <= count; ++i) {
      const bool label = i < count && (n.children[i].kind == NODE_CASE || n.children[i].kind == NODE_DEFAULT);
      if (!label) breaks.push_back(table[i - 1]);
    }
    PatchAll(breaks, Here());
  }

  // A condition: its fast path and a jump taken when it is false (returned,
  // for the caller to patch); the fast path goes on when it is true. A
  // condition without one runs on the tree in line.
  // `step`: the position of the statement (an if) to take a step at first,
  // -1 for none.
  int32_t Condition(const RToken& expr, bool loopMessage, int32_t step = -1) {
    if (expr.kind == NODE_CONSTANT && expr.value.Kind() == VALUE_REAL && expr.value.real >= 0.5) {
      // Always true (while (true)): no operation at all.
      if (step >= 0) {
        FlushStep();
        StepAt(step);
      }
      return -1;
    }
    const RMark mark = Mark();
    const int32_t guard = Here();
    // The step and the guard in one where no jump lands between them.
    if (step >= 0)
      StatementStep(step);
    else
      Emit(ROP_GUARD, 0);
    const RRealOp taken = code_.ops[size_t(guard)];
    height_ = 0;
    if (Emit(expr) && height_ == 1 && code_.depth <= kMaxRealStack) {
      Jump(ROP_JUMP_FALSE);
      Combine(size_t(guard) + 1);
      const int32_t jumpFalse = Here() - 1;
      slows_.push_back({guard, ROP_SLOW_CONDITION, &expr, 1, uint8_t(loopMessage), Here(), -1, jumpFalse});
      return jumpFalse;
    }
    Rollback(mark);
    UndoStatementStep(taken);
    if (step >= 0) StepAt(step);
    RRealOp& op = Emit(ROP_SLOW_CONDITION, 0);
    op.node = &expr;
    op.count = uint8_t(loopMessage);
    op.target = Here();
    // The in-line slow path is its own false jump: the caller patches
    // target2 through it.
    return Here() - 1;
  }

  // A plain or compound assignment of a real to a variable with a fast
  // path; false (nothing emitted) when it has none.
  bool Assignment(const RToken& n, bool keep) {
    const RToken& target = n.children[0];
    const RToken& value = n.children[1];
    uint8_t arith = 0;
    switch (n.id) {
      case TK_ASSIGN: break;
      case TK_PLUS_ASSIGN: arith = ROP_ADD; break;
      case TK_MINUS_ASSIGN: arith = ROP_SUB; break;
      case TK_TIMES_ASSIGN: arith = ROP_MUL; break;
      case TK_DIVIDE_ASSIGN: arith = ROP_DIVIDE; break;
      default: return false;
    }
    const RMark mark = Mark();
    const int32_t guard = StatementStep(n.position);
    const RRealOp taken = code_.ops[size_t(guard)];
    height_ = 0;
    // The tree reads a compound assignment's variable after its value, the
    // byte code before it: only without calls is that the same.
    const bool allowCalls = allowCalls_;
    allowCalls_ = allowCalls && !arith;
    bool ok;
    if (target.kind == NODE_FIXED_VARIABLE) {
      uint8_t store;
      switch (target.fast) {
        case FAST_LOCAL_VAR: store = ROP_SET_LOCAL; break;
        case FAST_SELF_VAR: store = ROP_SET_SELF; break;
        case FAST_UNQUALIFIED_VAR: store = ROP_SET_UNQUALIFIED; break;
        case FAST_GLOBAL_VAR: store = ROP_SET_GLOBAL; break;
        case FAST_OTHER_VAR: store = ROP_SET_OTHER; break;
        // A compound assignment to an argument goes through its built-in
        // variable on the tree.
        case FAST_ARGUMENT: store = arith ? 0 : ROP_SET_ARGUMENT; break;
        default: store = BuiltinScalar(target) ? ROP_SET_BUILTIN : ROP_SET_SCOPED; break;
      }
      ok = store && (!arith || Emit(target)) && Emit(value);
      if (ok) {
        if (arith) Emit(arith, 1);
        RRealOp& op = Emit(store, 1);
        op.id = store == ROP_SET_ARGUMENT ? target.slot : target.id;
        if (store == ROP_SET_BUILTIN || store == ROP_SET_SCOPED) op.scope = target.scope;
        if (store == ROP_SET_SCOPED) op.node = &n;
        if (store == ROP_SET_LOCAL) op.hint = target.slot;
        op.keep = keep;
      }
    } else {
      // An element: its indices for the store, for a compound assignment
      // the element's value, then the value.
      // A single index in a local is read by the store itself, unless a
      // call in the value comes between (the tree reads the index first).
      const size_t indices = target.children.size() - 1;
      const bool scoped = target.fast == FAST_CONST_SCOPE;
      ok = target.kind == NODE_VARIABLE && (target.fast == FAST_ELEMENT || scoped) && indices >= 1 && indices <= 2;
      const bool localIndex = ok && !scoped && indices == 1 && target.children[1].kind == NODE_FIXED_VARIABLE &&
                              target.children[1].fast == FAST_LOCAL_VAR && !HoldsCall(value);
      for (size_t i = 1; ok && !localIndex && i < target.children.size(); ++i) ok = Emit(target.children[i]);
      ok = ok && (!arith || Emit(target)) && Emit(value);
      if (ok) {
        if (arith) Emit(arith, 1);
        RRealOp& op = localIndex ? Emit(ROP_SET_ELEMENT_L, 1)
                                 : Emit(scoped ? ROP_SET_SCOPED_ELEMENT : ROP_SET_ELEMENT, int32_t(indices) + 1);
        if (scoped) op.node = &n;
        op.count = uint8_t(indices);
        op.scope = target.scope;
        op.id = target.id;
        if (target.scope == SCOPE_LOCAL) op.hint = target.slot;
        if (localIndex) {
          op.id2 = target.children[1].id;
          op.hint2 = target.children[1].slot;
        }
        op.keep = keep;
      }
    }
    allowCalls_ = allowCalls;
    if (!ok || height_ != 0 || code_.depth > kMaxRealStack) {
      Rollback(mark);
      UndoStatementStep(taken);
      return false;
    }
    Combine(size_t(guard) + 1);
    slows_.push_back({guard, ROP_SLOW_ASSIGN, &n, uint8_t(keep), 0, Here(), -1, -1});
    return true;
  }

  // A built-in variable without an index, of self, other or a plain name
  // (the scopes whose instance the code has at hand): in these scopes only
  // built-in variables are left without a fast path. (Should any other id
  // come here, the operation finds no built-in of it and gives way.)
  static bool BuiltinScalar(const RToken& node) {
    return node.kind == NODE_FIXED_VARIABLE && node.fast == FAST_NONE &&
           (node.scope == SCOPE_SELF || node.scope == SCOPE_OTHER || node.scope == SCOPE_UNQUALIFIED);
  }

  struct RMark {
    size_t ops;
    int32_t depth;
  };
  RMark Mark() const { return {code_.ops.size(), code_.depth}; }
  // A return of a real; false (nothing emitted) when its value has no fast
  // path.
  bool Return(const RToken& n, bool keep) {
    const RMark mark = Mark();
    const int32_t guard = StatementStep(n.position);
    const RRealOp taken = code_.ops[size_t(guard)];
    height_ = 0;
    bool ok;
    {
      // The tree evaluates the value into the result: what a failing call
      // leaves there depends on where it lies.
      const RFailRule rule(*this, keep ? kResultSpine : kResultUntouched);
      ok = Emit(n.children[0]);
    }
    if (!ok || height_ != 1 || code_.depth > kMaxRealStack) {
      Rollback(mark);
      UndoStatementStep(taken);
      return false;
    }
    Combine(size_t(guard) + 1);
    Emit(ROP_RETURN, 1).keep = keep;
    slows_.push_back({guard, ROP_SLOW_RETURN, &n, uint8_t(keep), 0, -1, -1, -1});
    return true;
  }

  // Whether a node holds a call that is not pure.
  static bool HoldsCall(const RToken& node) {
    if (node.kind == NODE_CALL && !PureRealCall(node)) return true;
    for (const RToken& child : node.children)
      if (HoldsCall(child)) return true;
    return false;
  }

  // A call statement of any function with real arguments; false (nothing
  // emitted) when some argument has no fast path.
  bool CallStatement(const RToken& n, bool keep) {
    const RMark mark = Mark();
    const int32_t guard = Here();
    Emit(ROP_STATEMENT, 0).id = n.position;
    height_ = 0;
    if (!Call(n, ROP_CALL_STATEMENT) || height_ != 0 || code_.depth > kMaxRealStack) {
      Rollback(mark);
      return false;
    }
    code_.ops.back().keep = keep;
    Combine(size_t(guard) + 1);
    slows_.push_back({guard, ROP_SLOW_CALL, &n, uint8_t(keep), 0, Here(), -1, -1});
    return true;
  }

  // A call of any function (not a pure one) with arguments that have fast
  // paths: its step, the arguments, then `callOp`.
  bool Call(const RToken& node, uint8_t callOp) {
    if (!allowCalls_ || node.children.size() > size_t(kMaxArguments)) return false;
    const int32_t rule = Apart();
    RRealOp& step = Emit(ROP_CALL_STEP, 0, node);
    step.id = node.position;
    step.target2 = rule;
    {
      // Arguments are evaluated into the call's frame, apart from the result.
      const RFailRule apart(*this, rule);
      for (const RToken& argument : node.children)
        if (!Emit(argument)) return false;
    }
    const int32_t argc = int32_t(node.children.size());
    if (callOp == ROP_CALL) {
      ++height_;
      code_.depth = std::max(code_.depth, height_);
    }
    RRealOp& call = Emit(callOp, argc, node);
    call.count = uint8_t(argc);
    call.keep = callOp == ROP_CALL && failRule_ == kResultSpine;
    call.target2 = rule;
    return true;
  }

  // What a failing call leaves in the result of a return statement (the
  // tree evaluates the value into the result along its left spine, every
  // other operand apart): untouched, whatever the call left there (on the
  // spine), or the stack entry of the topmost left operand.
  static constexpr int32_t kResultUntouched = -1;
  static constexpr int32_t kResultSpine = -2;
  class RFailRule {
   public:
    RFailRule(CRealCompiler& compiler, int32_t rule) : compiler_(compiler), saved_(compiler.failRule_) {
      compiler.failRule_ = rule;
    }
    ~RFailRule() { compiler_.failRule_ = saved_; }

   private:
    CRealCompiler& compiler_;
    int32_t saved_;
  };
  // The rule for an operand evaluated apart from the result.
  int32_t Apart() const { return failRule_ == kResultSpine ? kResultUntouched : failRule_; }

  void Rollback(const RMark& mark) {
    code_.ops.resize(mark.ops);
    code_.depth = mark.depth;
    height_ = 0;
  }

 private:
  std::vector<RSlow> slows_;
  std::vector<RFalseJump> falseJumps_;
  int32_t counters_ = 0;
  int32_t withs_ = 0;  // the withs around the statement compiled
  bool allowCalls_ = false;  // programs only: pure code has no slow path
  int32_t failRule_ = kResultUntouched;
  int32_t pendingStep_ = -1;  // the position of a block's step not yet taken

 private:
  // An operation that pushes the value of `node`.
  RRealOp& Push(uint8_t op, const RToken& node) {
    ++height_;
    code_.depth = std::max(code_.depth, height_);
    return Emit(op, 0, node);
  }
  RRealOp& Emit(uint8_t next, int32_t pops, const RToken& node) {
    RRealOp& op = Emit(next, pops);
    op.node = &node;
    return op;
  }
  // An operation that pops `pops` values more than it pushes; some fuse
  // with the operation before them.
  RRealOp& Emit(uint8_t next, int32_t pops) {
    const size_t n = code_.ops.size();
    if (next == ROP_JUMP_FALSE && n >= 2 && code_.ops[n - 2].op == ROP_CONST && IsComparison(code_.ops[n - 1].op)) {
      // A comparison with a constant and its jump: one operation in the
      // constant's place.
      const uint8_t compare = code_.ops[n - 1].op;
      code_.ops.pop_back();
      height_ -= pops;
      code_.ops.back().op = uint8_t(ROP_UNLESS_LESS_K + (compare - ROP_LESS));
      return code_.ops.back();
    }
    if (n > 0) {
      RRealOp& last = code_.ops.back();
      const uint8_t fused = Fused(last.op, next);
      if (fused != last.op) {
        height_ -= pops;
        last.op = fused;
        return last;
      }
    }
    height_ -= pops;
    code_.ops.emplace_back();
    code_.ops.back().op = next;
    return code_.ops.back();
  }

  // The operation that does `last` then `next` in one, or `last` when there
  // is none. Operations of one expression follow each other with no jump
  // landing between them, so any such pair can fuse.
  static uint8_t Fused(uint8_t last, uint8_t next) {
    if (last == ROP_CONST) {
      switch (next) {
        case ROP_ADD: return ROP_ADD_K;
        case ROP_SUB: return ROP_SUB_K;
        case ROP_MUL: return ROP_MUL_K;
        case ROP_DIV: return ROP_DIV_K;
        case ROP_MOD: return ROP_MOD_K;
        default: return last;
      }
    }
    if (next == ROP_JUMP_FALSE && IsComparison(last)) return uint8_t(ROP_UNLESS_LESS + (last - ROP_LESS));
    return last;
  }
  static bool IsComparison(uint8_t op) { return op >= ROP_LESS && op <= ROP_NOT_EQUAL; }
  static bool IsArithmetic(uint8_t op) { return op >= ROP_ADD && op <= ROP_DIVIDE; }

  // Fuses the neighbours in ops [from, end) that one operation does
  // together, the first pair first (the inner operations of an expression
  // before the outer ones), until no pair is left. The range is one
  // statement's expression and store, where no jump lands; its stack effect
  // stays the same.
  void Combine(size_t from) {
    std::vector<RRealOp>& ops = code_.ops;
    for (size_t i = from; i + 1 < ops.size();) {
      if (Pair(ops[i], ops[i + 1])) {
        ops.erase(ops.begin() + std::ptrdiff_t(i) + 1);
        i = from;
      } else {
        ++i;
      }
    }
  }

  // The local `a` reads becomes one of its further operands.
  static void MoveLocal(const RRealOp& a, int32_t& id, int32_t& hint) {
    id = a.id;
    hint = a.hint;
  }
  // `a` takes the variable `b` reads or stores.
  static void TakeVariable(RRealOp& a, const RRealOp& b) {
    a.scope = b.scope;
    a.id = b.id;
    a.hint = b.hint;
  }

  // Makes `a` do `a` then `b` when one operation does both.
  static bool Pair(RRealOp& a, const RRealOp& b) {
    // The local read is the operand on top, which `b` consumes.
    if (a.op == ROP_LOCAL) {
      uint8_t fused = ROP_COUNT;
      if (IsArithmetic(b.op)) fused = uint8_t(ROP_ADD_L + (b.op - ROP_ADD));
      if (IsComparison(b.op)) fused = uint8_t(ROP_LESS_L + (b.op - ROP_LESS));
      if (b.op >= ROP_UNLESS_LESS && b.op <= ROP_UNLESS_NOT_EQUAL) {
        fused = uint8_t(ROP_UNLESS_LESS_L + (b.op - ROP_UNLESS_LESS));
      } else if (b.op >= ROP_UNLESS_LESS_K && b.op <= ROP_UNLESS_NOT_EQUAL_K) {
        // The local is the left operand, the constant the right.
        fused = uint8_t(ROP_UNLESS_LESS_LK + (b.op - ROP_UNLESS_LESS_K));
        a.k = b.k;
      } else if (b.op >= ROP_UNLESS_LESS_L && b.op <= ROP_UNLESS_NOT_EQUAL_L) {
        fused = uint8_t(ROP_UNLESS_LESS_LL + (b.op - ROP_UNLESS_LESS_L));
        a.id2 = b.id;
        a.hint2 = b.hint;
      } else if (b.op == ROP_ADD_K || b.op == ROP_SUB_K) {
        // x - k is x + -k exactly.
        fused = ROP_LOCAL_ADD_K;
        a.k = b.op == ROP_ADD_K ? b.k : -b.k;
      } else if (b.op == ROP_ELEMENT && b.count == 1) {
        fused = ROP_ELEMENT_L;
        MoveLocal(a, a.id2, a.hint2);
        TakeVariable(a, b);
      } else if (b.op == ROP_SET_LOCAL) {
        fused = ROP_MOVE_LOCAL;
        MoveLocal(a, a.id2, a.hint2);
        TakeVariable(a, b);
        a.keep = b.keep;
      } else if (b.op == ROP_SET_ELEMENT_L) {
        fused = ROP_LOCAL_SET_ELEMENT_L;
        MoveLocal(a, a.id3, a.hint3);
        TakeVariable(a, b);
        a.id2 = b.id2;
        a.hint2 = b.hint2;
        a.keep = b.keep;
      }
      if (fused == ROP_COUNT) return false;
      a.op = fused;
      a.target = b.target;
      if (b.node) a.node = b.node;
      return true;
    }
    if (a.op == ROP_ELEMENT_L) {
      if (b.op == ROP_ADD || b.op == ROP_SUB || b.op == ROP_MUL) {
        a.op = uint8_t(ROP_ADD_EL + (b.op - ROP_ADD));
        a.node = b.node;
        return true;
      }
      if (b.op == ROP_SET_LOCAL) {
        a.op = ROP_ELEMENT_L_SET_LOCAL;
        a.id3 = b.id;
        a.hint3 = b.hint;
        a.keep = b.keep;
        return true;
      }
      if (b.op == ROP_SET_ELEMENT_L) {
        a.op = ROP_COPY_ELEMENT_L;
        a.scope2 = b.scope;
        a.id3 = b.id;
        a.hint3 = b.hint;
        a.id4 = b.id2;
        a.hint4 = b.hint2;
        a.keep = b.keep;
        return true;
      }
      return false;
    }
    if (b.op == ROP_SET_LOCAL) {
      // The operations that leave the value in a local of their own: the
      // store's local goes to id3.
      uint8_t fused = ROP_COUNT;
      if (a.op >= ROP_ADD_L && a.op <= ROP_DIVIDE_L) fused = uint8_t(ROP_ADD_L_SET_LOCAL + (a.op - ROP_ADD_L));
      if (a.op >= ROP_ADD_EL && a.op <= ROP_MUL_EL) fused = uint8_t(ROP_ADD_EL_SET_LOCAL + (a.op - ROP_ADD_EL));
      if (fused != ROP_COUNT) {
        a.op = fused;
        a.id3 = b.id;
        a.hint3 = b.hint;
        a.keep = b.keep;
        return true;
      }
    }
    if (a.op == ROP_CONST && b.op == ROP_SET_LOCAL) {
      a.op = ROP_SET_LOCAL_K;
      a.id = b.id;
      a.hint = b.hint;
      a.keep = b.keep;
      return true;
    }
    if (a.op >= ROP_ADD && a.op <= ROP_MUL && b.op == ROP_SET_ELEMENT_L) {
      a.op = uint8_t(ROP_ADD_SET_ELEMENT_L + (a.op - ROP_ADD));
      a.scope = b.scope;
      a.id = b.id;
      a.hint = b.hint;
      a.id2 = b.id2;
      a.hint2 = b.hint2;
      a.keep = b.keep;
      return true;
    }
    if (IsArithmetic(a.op) && b.op == ROP_SET_LOCAL) {
      a.op = uint8_t(ROP_ADD_SET_LOCAL + (a.op - ROP_ADD));
      a.id = b.id;
      a.hint = b.hint;
      a.keep = b.keep;
      return true;
    }
    if (a.op == ROP_LOCAL_ADD_K && b.op == ROP_SET_LOCAL && b.id == a.id) {
      a.op = ROP_INC_LOCAL;
      a.keep = b.keep;
      return true;
    }
    return false;
  }

  CRealCode& code_;
  int32_t height_ = 0;
};

}  // namespace

std::shared_ptr<const CRealCode> CompileRealCode(const RToken& node) {
  auto code = std::make_shared<CRealCode>();
  CRealCompiler compiler(*code);
  if (!compiler.Emit(node) || !compiler.Finish()) return nullptr;
  return code;
}

std::unique_ptr<const CRealCode> CompileProgramCode(const RToken& root) {
  auto code = std::make_unique<CRealCode>();
  CRealCompiler compiler(*code);
  compiler.Program(root);
  return code;
}

bool PureRealCall(const RToken& node) {
  return node.kind == NODE_CALL && node.id >= 0 && node.id < kFirstScriptFunction && node.children.size() == 1 &&
         PureRealFunctionOf(BuiltinFunctionHandler(node.id)) != nullptr;
}
