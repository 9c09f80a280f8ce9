// Byte code with typed real fast paths.
//
// A pure arithmetic node (reads, real constants and the operators that
// cannot have side effects) compiles to a flat sequence of operations over a
// stack of doubles, run by one dispatch loop in place of a recursive walk
// over the node's sub-tree.
//
// A whole program compiles to the same operations plus statements: jumps
// for the control flow, stores of reals, and the statements that have no
// operations of their own run on the code tree. A statement's fast path
// only reads until its final store, so when a value turns out not to be a
// real (or is missing, or an operator would fail) the statement is run again
// on the tree, which handles every value and reports every error exactly.
// real_code_compiler.h makes both; program_runner.h runs them.
#pragma once

#include <cstdint>
#include <vector>

struct RReplay;

struct RToken;

enum ERealOp : uint8_t {
  ROP_CONST,    // push k
  ROP_LOCAL,    // push a plain variable: local, self, a plain name, global, other
  ROP_SELF,
  ROP_UNQUALIFIED,
  ROP_GLOBAL,
  ROP_OTHER,
  ROP_ARGUMENT,  // push argument slot `id`
  ROP_ELEMENT,   // pop `count` indices, push the element of variable id in `scope`
  ROP_NEG, ROP_NOT,
  ROP_ADD, ROP_SUB, ROP_MUL, ROP_DIVIDE, ROP_DIV, ROP_MOD,
  ROP_LESS, ROP_LESS_EQUAL, ROP_GREATER, ROP_GREATER_EQUAL, ROP_EQUAL, ROP_NOT_EQUAL,
  ROP_END,       // the value on the stack is the result
  // --- statements (programs only) ---
  ROP_STEP,        // one interpreter step at position `id`
  ROP_STATEMENT,   // a step at position `id`; a miss from here on goes to `target`
  ROP_GUARD,       // a miss from here on goes to `target` (loop conditions)
  ROP_JUMP,        // to `target`
  ROP_JUMP_FALSE,  // pop; to `target` when it is false
  ROP_SET_LOCAL,   // pop into a plain variable (as the reads); `keep`: also into the result
  ROP_SET_SELF,
  ROP_SET_UNQUALIFIED,
  ROP_SET_GLOBAL,
  ROP_SET_OTHER,
  ROP_SET_ARGUMENT,
  ROP_SET_ELEMENT,  // pop the value and `count` indices into the element of id in `scope`
  ROP_TREE,         // run `node` on the tree; a break goes to `target`, a continue to `target2` (-1: stop with it)
  ROP_SLOW_ASSIGN,  // run the assignment `node` on the tree, then go to `target`
  // (tree statements and stores write the result only when `keep` is set:
  // a for loop's start and step statements leave it alone)
  ROP_SLOW_CONDITION,  // evaluate the condition `node` on the tree: true to `target`, false to `target2`
  ROP_REPEAT,       // evaluate the count `node` on the tree into counter `id`
  ROP_REPEAT_NEXT,  // counter `id` used up: to `target`; else count one down and step at `node`
  ROP_STOP,         // stop with the status `count` (EStatus)
  ROP_CALL_REAL,    // a built-in function of one real without effects: `function` of the top
  ROP_RETURN,       // pop into the result (`keep`) and stop with exit
  ROP_SLOW_RETURN,  // evaluate the return statement `node` on the tree and stop
  // Operations fused from the common pairs: a constant right operand, and a
  // comparison whose jump when false follows it.
  ROP_ADD_K, ROP_SUB_K, ROP_MUL_K,  // the top op k
  ROP_UNLESS_LESS, ROP_UNLESS_LESS_EQUAL, ROP_UNLESS_GREATER, ROP_UNLESS_GREATER_EQUAL,  // pop two; to
  ROP_UNLESS_EQUAL, ROP_UNLESS_NOT_EQUAL,                                                // `target` unless
  ROP_UNLESS_LESS_K, ROP_UNLESS_LESS_EQUAL_K, ROP_UNLESS_GREATER_K, ROP_UNLESS_GREATER_EQUAL_K,  // pop one,
  ROP_UNLESS_EQUAL_K, ROP_UNLESS_NOT_EQUAL_K,                                                      // against k
  // Calls of any function with real arguments. The step comes before the
  // arguments, as on the tree. A call has effects, so a statement that
  // misses after one cannot simply run again: the values its fast path
  // had are handed to the tree instead (RReplay).
  ROP_CALL_STEP,       // the step of the call `node`; `target2`: see below
  ROP_CALL,            // pop `count` arguments, call `node`, push a real result (else a miss holding it);
                       // `keep`: the result goes through the program's result (a return's left spine)
  ROP_CALL_STATEMENT,  // pop `count` arguments and call `node` as a statement (the result if `keep`)
  ROP_SLOW_CALL,       // evaluate the call statement `node` on the tree, then go to `target`
  ROP_MOD_K,  // the top mod k: pops 1, pushes 1
  // Operations fused with reads of local variables (`_L`: the local `id`;
  // `_LL`: the locals `id` and `id2`), of an element whose one index is a
  // local (`_EL`: variable `id` of `scope` at the local `id2`), and with the
  // store that ends a statement. Each misses before it changes anything.
  ROP_LOCAL_ADD_K,                                // push local id + k: pops 0, pushes 1
  ROP_ADD_L, ROP_SUB_L, ROP_MUL_L, ROP_DIVIDE_L,  // the top op local id: pops 1, pushes 1
  ROP_LESS_L, ROP_LESS_EQUAL_L, ROP_GREATER_L, ROP_GREATER_EQUAL_L,  // the top compared with local id:
  ROP_EQUAL_L, ROP_NOT_EQUAL_L,                                      // pops 1, pushes 1
  ROP_UNLESS_LESS_L, ROP_UNLESS_LESS_EQUAL_L, ROP_UNLESS_GREATER_L, ROP_UNLESS_GREATER_EQUAL_L,  // pops 1, pushes 0;
  ROP_UNLESS_EQUAL_L, ROP_UNLESS_NOT_EQUAL_L,  // to `target` unless the top compared with local id holds
  ROP_UNLESS_LESS_LL, ROP_UNLESS_LESS_EQUAL_LL, ROP_UNLESS_GREATER_LL, ROP_UNLESS_GREATER_EQUAL_LL,  // pops 0, pushes 0;
  ROP_UNLESS_EQUAL_LL, ROP_UNLESS_NOT_EQUAL_LL,  // to `target` unless local id compared with local id2 holds
  ROP_UNLESS_LESS_LK, ROP_UNLESS_LESS_EQUAL_LK, ROP_UNLESS_GREATER_LK, ROP_UNLESS_GREATER_EQUAL_LK,  // pops 0, pushes 0;
  ROP_UNLESS_EQUAL_LK, ROP_UNLESS_NOT_EQUAL_LK,  // to `target` unless local id compared with k holds
  ROP_ELEMENT_L,                       // push the element: pops 0, pushes 1
  ROP_ADD_EL, ROP_SUB_EL, ROP_MUL_EL,  // the top op the element: pops 1, pushes 1
  ROP_INC_LOCAL,  // local id += k (`keep`: also into the result): pops 0, pushes 0
  ROP_ADD_SET_LOCAL, ROP_SUB_SET_LOCAL, ROP_MUL_SET_LOCAL, ROP_DIVIDE_SET_LOCAL,  // the two top entries' sum (...)
                                                                                  // into local id: pops 2, pushes 0
  ROP_SET_ELEMENT_L,        // pop into the element (id of `scope` at local id2): pops 1, pushes 0
  ROP_ELEMENT_L_SET_LOCAL,  // the element (id of `scope` at local id2) into local id3: pops 0, pushes 0
  ROP_LOCAL_SET_ELEMENT_L,  // local id3 into the element (id of `scope` at local id2): pops 0, pushes 0
  ROP_SET_LOCAL_K,          // k into local id: pops 0, pushes 0
  ROP_MOVE_LOCAL,           // local id2 into local id: pops 0, pushes 0
  ROP_ADD_L_SET_LOCAL, ROP_SUB_L_SET_LOCAL, ROP_MUL_L_SET_LOCAL, ROP_DIVIDE_L_SET_LOCAL,  // the top op local id
                                                                                        // into local id3: pops 1, pushes 0
  ROP_ADD_EL_SET_LOCAL, ROP_SUB_EL_SET_LOCAL, ROP_MUL_EL_SET_LOCAL,  // the top op the element (id of `scope` at
                                                                     // local id2) into local id3: pops 1, pushes 0
  ROP_ADD_SET_ELEMENT_L, ROP_SUB_SET_ELEMENT_L, ROP_MUL_SET_ELEMENT_L,  // the entry below the top op the top into
                                                                        // the element (as ROP_SET_ELEMENT_L): pops 2, pushes 0
  ROP_COPY_ELEMENT_L,  // the element (id of `scope` at local id2) into the element id3 of `scope2` at local id4:
                       // pops 0, pushes 0
  ROP_INC_LOCAL_JUMP,  // ROP_INC_LOCAL, then to `target` (a for loop's step; `count` 1: the ROP_GUARD there is
                       // done here): pops 0, pushes 0
  ROP_STEP_STATEMENT,  // a step at position id2 (a block's), then as ROP_STATEMENT: pops 0, pushes 0
  ROP_DIV_K,  // the top div k: pops 1, pushes 1
  // Built-in variables of self, other or a plain name (`scope`), read and
  // written through their handlers; a miss when the plain name is a
  // declared global, when the read fails or gives no real, or when the
  // variable cannot be written.
  ROP_BUILTIN,      // push built-in variable id: pops 0, pushes 1
  ROP_SET_BUILTIN,  // pop into built-in variable id (`keep`: also into the result): pops 1, pushes 0
  // A with statement (`node`) at nesting level `id`: its body runs between
  // ROP_WITH_NEXT and a jump back to it, with the instance visited as self
  // and the one outside as other.
  ROP_WITH,        // evaluate the target on the tree; keep self and other for the end
  ROP_WITH_NEXT,   // the next instance as self; none left: to `target` (ROP_WITH_END)
  ROP_WITH_BREAK,  // a break in the body: a with of one instance passes it on (to `target`, -1: stop
                   // with it) after ROP_WITH_END's work; one over several goes to `target2` (ROP_WITH_END)
  ROP_WITH_END,    // self and other as they were
  ROP_SWITCH,  // evaluate the switch `node` on the tree as far as its start (SwitchStart): the start's
               // jump of the table that follows
  ROP_GLOBALVAR,  // declare the names of the globalvar statement `node` global
  // Any other variable without an index, by its fixed `scope` (an object,
  // an instance id, all, noone...) as the tree reads and writes it.
  ROP_SCOPED,      // push variable id of `scope`; a miss when it is missing or not a real: pops 0, pushes 1
  ROP_SET_SCOPED,  // pop into variable id of `scope` (`keep`: also into the result); when it cannot be
                   // written, the error at the assignment `node`: pops 1, pushes 0
  ROP_SCOPED_ELEMENT,      // as ROP_ELEMENT, for any other indexed variable of a fixed scope: pops `count`, pushes 1
  ROP_SET_SCOPED_ELEMENT,  // as ROP_SET_ELEMENT, for the same; when it cannot be written, as
                           // ROP_SET_SCOPED: pops `count` + 1, pushes 0
  ROP_COUNT
};

struct RRealOp {
  // Where the loop's code for the operation lies, filled in on the first
  // run: the loop jumps there without a table.
  mutable const void* label = nullptr;
  uint8_t op = ROP_END;
  uint8_t count = 0;      // ROP_ELEMENT, ROP_SET_ELEMENT: the number of indices (1 or 2); ROP_STOP: the status;
                          // calls: the number of arguments;
                          // ROP_INC_LOCAL_JUMP: 1 when it does the guard at its target;
                          // ROP_SLOW_CONDITION: 1 for a loop's message
  uint8_t keep = 1;       // stores, tree statements and assignments: write the result
  int32_t scope = 0;      // ROP_ELEMENT, ROP_SET_ELEMENT: the fixed scope
  int32_t id = 0;         // variable id, argument slot, counter or position
  mutable int32_t hint = 0;  // reads and stores: the position last found in the variable list;
                             // statements: how often their fast path missed
  int32_t target = -1;    // jumps and statements: an operation index
  int32_t target2 = -1;   // ROP_CALL_STEP, ROP_CALL in a return: when the call fails, the stack
                          // entry (from the bottom) the tree leaves in the result; -1 none
  int32_t id2 = 0;        // fused operations: more variable ids
  int32_t id3 = 0;
  int32_t id4 = 0;
  mutable int32_t hint2 = 0;  // their positions last found, as `hint`
  mutable int32_t hint3 = 0;
  mutable int32_t hint4 = 0;
  int32_t scope2 = 0;     // ROP_COPY_ELEMENT_L: the scope of the element written
  double k = 0.0;         // ROP_CONST and the operations with a constant
  // Tree statements and slow paths: the node they run. Every operation that
  // pushes or replaces the top: the node whose value it leaves there (for a
  // fused one, the outermost node it does); a miss after a call hands the
  // values over by it.
  const RToken* node = nullptr;
  bool (*function)(double x, double& result) = nullptr;  // ROP_CALL_REAL
};

// The code of one pure node or of a whole program; shared by copies of the
// tree.
struct CRealCode {
  std::vector<RRealOp> ops;
  int32_t depth = 0;  // the deepest stack the code needs
  int32_t counters = 0;  // programs: the repeat counters
  // The operations' labels are filled in for runs with a step budget (1)
  // or without one (0), whose steps are no work at all; -1: not yet.
  mutable int8_t threadedFor = -1;
};

// The deepest stack a piece of real code may use; a deeper node keeps the
// recursive walk.
constexpr int32_t kMaxRealStack = 32;
// The most nested repeats a program keeps counters for; deeper ones run on
// the tree.
constexpr int32_t kMaxRepeatCounters = 16;
// The most nested withs a program runs itself; deeper ones run on the tree.
constexpr int32_t kMaxWithDepth = 4;
// A statement whose fast path missed this often runs on the tree at once.
constexpr int32_t kMaxStatementMisses = 8;

// Fills `replay` for a miss at `at` in the statement (or condition) that
// starts after `guard`, the stack holding `values` from the bottom (the top
// is the held result when there is one); false when no call was stepped
// since the guard, so that running the statement again is exact.
bool BuildReplay(const RRealOp* guard, const RRealOp* at, const double* values, RReplay& replay);
// Whether a call was stepped between `guard` and `at`.
bool CallSteppedSince(const RRealOp* guard, const RRealOp* at);
