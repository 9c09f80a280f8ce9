// Compiling pure nodes into real byte code (the loop that runs it lies with
// the interpreter's other fast paths).
#include "script/real_code_compiler.h"

#include <algorithm>

#include "script/tokens.h"

namespace {

class CRealCompiler {
 public:
  explicit CRealCompiler(CRealCode& code) : code_(code) {}

  bool Emit(const RToken& node) {
    switch (node.kind) {
      case NODE_CONSTANT:
        if (node.value.kind != VALUE_REAL) return false;
        Push(ROP_CONST).k = node.value.real;
        return true;
      case NODE_FIXED_VARIABLE: {
        uint8_t op;
        switch (node.fast) {
          case FAST_LOCAL_VAR: op = ROP_LOCAL; break;
          case FAST_SELF_VAR: op = ROP_SELF; break;
          case FAST_UNQUALIFIED_VAR: op = ROP_UNQUALIFIED; break;
          case FAST_GLOBAL_VAR: op = ROP_GLOBAL; break;
          case FAST_OTHER_VAR: op = ROP_OTHER; break;
          case FAST_ARGUMENT: op = ROP_ARGUMENT; break;
          default: return false;
        }
        Push(op).id = op == ROP_ARGUMENT ? node.slot : node.id;
        return true;
      }
      case NODE_VARIABLE: {
        const size_t indices = node.children.size() - 1;
        if (node.fast != FAST_ELEMENT || indices < 1 || indices > 2) return false;
        for (size_t i = 1; i < node.children.size(); ++i)
          if (!Emit(node.children[i])) return false;
        RRealOp& op = Emit(ROP_ELEMENT, int32_t(indices) - 1);
        op.count = uint8_t(indices);
        op.scope = node.scope;
        op.id = node.id;
        return true;
      }
      case NODE_UNARY:
        if (!Emit(node.children[0])) return false;
        switch (node.id) {
          case TK_PLUS: return true;
          case TK_MINUS: Emit(ROP_NEG, 0); return true;
          case TK_NOT: Emit(ROP_NOT, 0); return true;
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
        if (!Emit(node.children[0]) || !Emit(node.children[1])) return false;
        Emit(op, 1);
        return true;
      }
      default:
        return false;
    }
  }

  bool Finish() {
    Emit(ROP_END, 0);
    return code_.depth <= kMaxRealStack;
  }

 private:
  // An operation that pushes one value.
  RRealOp& Push(uint8_t op) {
    ++height_;
    code_.depth = std::max(code_.depth, height_);
    return Emit(op, 0);
  }
  // An operation that pops `pops` values more than it pushes.
  RRealOp& Emit(uint8_t op, int32_t pops) {
    height_ -= pops;
    code_.ops.emplace_back();
    code_.ops.back().op = op;
    return code_.ops.back();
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
