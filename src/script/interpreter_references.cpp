// Variable references in running code: resolving the scope and indices,
// and reading.
#include "script/code_error.h"
#include "script/interpreter.h"

namespace {
// An array index: false after the report.
bool Index(RCodeContext& context, const RToken& expr, int64_t& index) {
  double d;
  if (!EvaluateReal(context, expr, "Wrong type of array index", d)) return false;
  index = RoundIndex(d);
  if (index < 0) {
    RecordCodeError(*context.code, expr.position, "Negative array index");
    return false;
  }
  // Both tests see the rounded index. Keeping each index below the row length means a column can't
  // spill into the next row, and with the 32000 the message gives, the largest pair flattens to
  // 31999 * 32000 + 31999 = 1023999999, which fits int32_t.
  if (index >= kArrayRowLength) {
    RecordCodeError(*context.code, expr.position, "Array index >= 32000");
    return false;
  }
  return true;
}
}  // namespace

bool ResolveReference(RCodeContext& context, const RToken& node, RReference& ref) {
  ref.id = node.id;
  if (node.kind == NODE_FIXED_VARIABLE) {
    ref.scope = node.scope;
    ref.element = 0;
    return true;
  }
  // These kinds carry their scope in the node, so children[0] is not evaluated for them. In the
  // other branch it runs before the indices, and an error there leaves them unevaluated.
  if (node.fast == FAST_CONST_SCOPE || node.fast == FAST_ELEMENT) {
    ref.scope = node.scope;
  } else {
    RValue scope;
    if (!EvaluateNode(context, node.children[0], scope)) return false;
    if (scope.Kind() != VALUE_REAL) {
      RecordCodeError(*context.code, node.children[0].position, "Wrong type of variable index");
      return false;
    }
    ref.scope = RoundToInt32(scope.real);
  }
  return ResolveElement(context, node, ref.element);
}

// Children 1 and 2 hold the indices, since child 0 is the scope. With rows of 32000, [2, 5]
// becomes 2 * 32000 + 5 = 64005; one index stays in row 0, and no index means element 0.
bool ResolveElement(RCodeContext& context, const RToken& node, int32_t& element) {
  element = 0;
  if (node.children.size() >= 2) {
    int64_t i = 0;
    if (!Index(context, node.children[1], i)) return false;
    if (node.children.size() >= 3) {
      int64_t j = 0;
      if (!Index(context, node.children[2], j)) return false;
      i = i * kArrayRowLength + j;
    }
    element = int32_t(i);
  }
  return true;
}

bool MissingVariable(RCodeContext& context, const RToken& node, int32_t element, RValue& out) {
  if (UninitializedZero()) {
    out.SetReal(0.0);
    return true;
  }
  std::string message = "Unknown variable " + VariableName(node.id);
  // Element 0 is also what a reference without an index resolves to, so the bounds hint is added
  // only for other elements.
  if (element != 0) message += " or array index out of bounds";
  RecordCodeError(*context.code, node.position, message);
  return false;
}

bool ReadReference(RCodeContext& context, const RToken& node, RValue& out) {
  RReference ref;
  if (!ResolveReference(context, node, ref)) return false;
  if (ScopeGetVariable(context, ref.scope, ref.id, ref.element, out)) return true;
  return MissingVariable(context, node, ref.element, out);
}
