// Phase 2: name resolution turns names into calls, constants or variables.
#include "script/code_error.h"
#include "script/compiled_code.h"
#include "script/compiler.h"
#include "script/constants.h"
#include "script/function_lookup.h"
#include "script/function_registry.h"
#include "script/variables.h"

// Gives exactly one output token per input token, in the same order and with the same position, so
// the parser can report errors against the source text. On failure out keeps only the tokens
// before the unknown name.
bool ResolveNames(const CCode& code, const std::vector<RToken1>& in, std::vector<RToken2>& out) {
  out.clear();
  out.reserve(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    const RToken1& t = in[i];
    RToken2 r;
    r.position = t.position;
    switch (t.kind) {
      case TK_NAME:
        // The lookahead comes first, so a name before ( is never looked up as a constant or
        // variable. The ( itself still passes through as its own token, and the parser's Call
        // steps over it.
        if (i + 1 < in.size() && in[i + 1].kind == TK_OPEN) {
          int32_t id = FindFunction(t.text);
          if (id < 0) {
            RecordCodeError(code, t.position, "Unknown function or script: " + t.text);
            return false;
          }
          r.kind = NODE_CALL;
          r.id = id;
        } else if (FindConstant(t.text, r.value)) {
          r.kind = NODE_CONSTANT;
        } else {
          r.kind = NODE_VARIABLE;
          r.id = VariableId(t.text);
        }
        break;
      case TK_NUMBER:
        r.kind = NODE_CONSTANT;
        r.value.SetReal(NumberValue(t.text));
        break;
      case TK_STRING:
        r.kind = NODE_CONSTANT;
        r.value.SetString(t.text);
        break;
      default:
        // Keywords, operators and the end marker keep their token kind, so the parser sees TK_ and
        // NODE_ kinds in one field.
        r.kind = t.kind;
        break;
    }
    out.push_back(std::move(r));
  }
  return true;
}
