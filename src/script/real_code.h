// Real byte code: a pure arithmetic node (reads, real constants and the
// operators that cannot have side effects) as a flat sequence of operations
// over a stack of doubles, run by one dispatch loop in place of a recursive
// walk over the node's sub-tree (real_code_compiler.h makes it).
#pragma once

#include <cstdint>
#include <vector>

enum ERealOp : uint8_t {
  ROP_CONST,    // push k
  ROP_LOCAL,    // push a plain variable: local, self, a plain name, global, other
  ROP_SELF,
  ROP_UNQUALIFIED,
  ROP_GLOBAL,
  ROP_OTHER,
  ROP_ARGUMENT,  // push argument slot `slot`
  ROP_ELEMENT,   // pop `count` indices, push the element of variable id in `scope`
  ROP_NEG, ROP_NOT,
  ROP_ADD, ROP_SUB, ROP_MUL, ROP_DIVIDE, ROP_DIV, ROP_MOD,
  ROP_LESS, ROP_LESS_EQUAL, ROP_GREATER, ROP_GREATER_EQUAL, ROP_EQUAL, ROP_NOT_EQUAL,
  ROP_END,       // the value on the stack is the result
  ROP_COUNT
};

struct RRealOp {
  uint8_t op = ROP_END;
  uint8_t count = 0;      // ROP_ELEMENT: the number of indices (1 or 2)
  int32_t scope = 0;      // ROP_ELEMENT: the fixed scope
  int32_t id = 0;         // variable id, or the argument slot
  mutable int32_t hint = 0;  // reads: the position last found in the variable list
  double k = 0.0;         // ROP_CONST
};

// The code of one pure node; shared by copies of the tree.
struct CRealCode {
  std::vector<RRealOp> ops;
  int32_t depth = 0;  // the deepest stack the code needs
};

// The deepest stack a piece of real code may use; a deeper node keeps the
// recursive walk.
constexpr int32_t kMaxRealStack = 32;
