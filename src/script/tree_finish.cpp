// Phase 4: the final pass marks local variables, fixes constant scopes and
// folds constant sub-expressions; then it chooses the interpreter's fast
// paths for plain references.
#include <algorithm>

#include "script/code_error.h"
#include "script/compiled_code.h"
#include "script/compiler.h"
#include "script/operators.h"
#include "script/real_code_compiler.h"
#include "script/variables.h"

namespace {

// One walk visits children before their parent, so a folded result feeds the next fold: in 2 + 3 *
// 4 the product first becomes the constant 12, then the sum becomes 14. The same walk fills
// locals_, so a reference is matched only against names from NODE_VAR nodes visited before it.
class CFinisher {
 public:
  CFinisher(const CCode& code, std::vector<int32_t>& locals) : code_(code), locals_(locals) {}

  // False ends the whole walk at once and leaves the tree partly rewritten, so such a tree is not
  // finished.
  bool Walk(RToken& node) {
    for (RToken& child : node.children)
      if (!Walk(child)) return false;
    switch (node.kind) {
      case NODE_VAR:
        // A repeated name keeps its first position. Nothing here reorders or removes entries,
        // because Reference stores these positions in the nodes as slots.
        for (const RToken& name : node.children)
          if (std::find(locals_.begin(), locals_.end(), name.id) == locals_.end()) locals_.push_back(name.id);
        return true;
      case NODE_VARIABLE: return Reference(node);
      case NODE_UNARY:
        if (node.children[0].kind != NODE_CONSTANT) {
          // The operand was finished first, so its own pure or fast mark is already settled when
          // PureOperand reads it.
          node.pure = (node.id == TK_MINUS || node.id == TK_PLUS || node.id == TK_NOT) && PureOperand(node.children[0]);
          if (node.pure) node.real = CompileRealCode(node);
          return true;
        }
        {
          // The operation works on a copy, and the right operand of a binary node is read from the
          // children, so they must stay in place until MakeConstant clears them.
          RValue v = node.children[0].value;
          if (!UnaryOperation(code_, node.id, node.position, v)) return false;
          MakeConstant(node, std::move(v));
        }
        return true;
      case NODE_BINARY:
        if (node.children[0].kind != NODE_CONSTANT || node.children[1].kind != NODE_CONSTANT) {
          node.pure = PureBinaryOperator(node.id) && PureOperand(node.children[0]) && PureOperand(node.children[1]);
          if (node.pure) node.real = CompileRealCode(node);
          return true;
        }
        {
          RValue v = node.children[0].value;
          if (!BinaryOperation(code_, node.id, node.position, v, node.children[1].value)) return false;
          MakeConstant(node, std::move(v));
        }
        return true;
      default:
        return true;
    }
  }

 private:
  static bool PureBinaryOperator(int32_t op) {
    switch (op) {
      case TK_PLUS: case TK_MINUS: case TK_TIMES: case TK_DIVIDE: case TK_DIV: case TK_MOD:
      case TK_LESS: case TK_LESS_EQUAL: case TK_EQUAL: case TK_NOT_EQUAL: case TK_GREATER_EQUAL: case TK_GREATER:
        return true;
      default:
        return false;
    }
  }

  // Whether an operand only reads: a real constant, a variable with a fast
  // path, an element with such indices, or a pure node.
  static bool PureOperand(const RToken& n) {
    switch (n.kind) {
      case NODE_CONSTANT: return n.value.Kind() == VALUE_REAL;
      case NODE_FIXED_VARIABLE: return n.fast != FAST_NONE;
      case NODE_VARIABLE:
        // Child 0 is the scope, already held as a number in node.scope for this fast path, so only
        // the indices from child 1 on are tested.
        if (n.fast != FAST_ELEMENT) return false;
        for (size_t i = 1; i < n.children.size(); ++i)
          if (!PureOperand(n.children[i])) return false;
        return true;
      case NODE_UNARY:
      case NODE_BINARY: return n.pure;
      case NODE_CALL: return PureRealCall(n) && PureOperand(n.children[0]);
      default: return false;
    }
  }

  // The value is taken by value, so it outlives the children cleared at the end.
  static void MakeConstant(RToken& node, RValue value) {
    node.kind = NODE_CONSTANT;
    node.value = std::move(value);
    node.children.clear();
  }

  bool Reference(RToken& node) {
    RToken& scope = node.children[0];
    // A scope computed at run time cannot be resolved here; the node keeps its kind and its
    // children.
    if (scope.kind != NODE_CONSTANT) return true;
    if (scope.value.Kind() == VALUE_REAL && scope.value.real == double(int(SCOPE_UNQUALIFIED))) {
      const auto local = std::find(locals_.begin(), locals_.end(), node.id);
      if (local != locals_.end()) {
        // The constant itself is changed, so that the code below, for elements and plain
        // references alike, reads the local scope from it.
        scope.value.real = double(int(SCOPE_LOCAL));
        // Where the variable lies in every run's locals list.
        node.slot = int32_t(local - locals_.begin());
        node.hint = node.slot;
      }
    }
    // More than one child means that indices follow the scope: two children are one index, three
    // are two.
    if (node.children.size() != 1) {
      if (scope.value.Kind() == VALUE_REAL) {
        node.fast = FAST_CONST_SCOPE;
        node.scope = RoundToInt32(scope.value.real);
        if (node.id >= kBuiltinIdLimit && node.children.size() <= 3 &&
            (node.scope == SCOPE_UNQUALIFIED || node.scope == SCOPE_SELF || node.scope == SCOPE_LOCAL ||
             node.scope == SCOPE_GLOBAL))
          node.fast = FAST_ELEMENT;
        // An element read with plain indices runs as real byte code too.
        if (PureOperand(node)) node.real = CompileRealCode(node);
      }
      return true;
    }
    if (scope.value.Kind() != VALUE_REAL) {
      RecordCodeError(code_, scope.position, "Left hand side must be a real value.");
      return false;
    }
    node.kind = NODE_FIXED_VARIABLE;
    node.scope = RoundToInt32(scope.value.real);
    // This destroys the node `scope` refers to, so its value has to be read into node.scope
    // before.
    node.children.clear();
    ChooseFastPath(node);
    return true;
  }

  // Fast paths that go straight to storage; each behaves exactly like the
  // general scope access it replaces.
  static void ChooseFastPath(RToken& node) {
    // Negative when the argument ids are not consecutive, which rules the argument path out.
    // Otherwise the slot is the distance from the first id: with first 20, id 23 gives slot 3.
    const int32_t first = FirstArgumentVariable();
    if (node.id < kBuiltinIdLimit) {
      if (first >= 0 && node.id >= first && node.id < first + 16 &&
          (node.scope == SCOPE_UNQUALIFIED || node.scope == SCOPE_SELF || node.scope == SCOPE_OTHER))
      {
        node.fast = FAST_ARGUMENT;
        node.slot = node.id - first;
      }
      return;
    }
    switch (node.scope) {
      case SCOPE_UNQUALIFIED: node.fast = FAST_UNQUALIFIED_VAR; break;
      case SCOPE_SELF: node.fast = FAST_SELF_VAR; break;
      case SCOPE_OTHER: node.fast = FAST_OTHER_VAR; break;
      case SCOPE_LOCAL: node.fast = FAST_LOCAL_VAR; break;
      case SCOPE_GLOBAL: node.fast = FAST_GLOBAL_VAR; break;
      // Other scopes, such as an object or an instance, leave node.fast as it was.
      default: break;
    }
  }

  const CCode& code_;
  std::vector<int32_t>& locals_;
};

}  // namespace

bool FinishTree(const CCode& code, RToken& root, std::vector<int32_t>& locals) {
  // Slots written into the tree index this list, so it must start empty and keep its order
  // afterwards.
  locals.clear();
  CFinisher finisher(code, locals);
  return finisher.Walk(root);
}
