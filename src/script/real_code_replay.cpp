// Handing a statement over to the tree after its byte code missed past a
// call: the call has had its effects, so the tree must not evaluate again
// what the byte code has evaluated already.
#include <utility>
#include <vector>

#include "script/real_code.h"
#include "script/variables.h"

namespace {

// How many values an operation of an expression pops and pushes; false for
// the operations that end one (stores, jumps), which a miss never follows.
bool StackEffect(const RRealOp& op, int32_t& pops, int32_t& pushes) {
  pushes = 1;
  switch (op.op) {
    case ROP_CONST:
    case ROP_LOCAL:
    case ROP_SELF:
    case ROP_UNQUALIFIED:
    case ROP_GLOBAL:
    case ROP_OTHER:
    case ROP_ARGUMENT:
    case ROP_BUILTIN:
    case ROP_SCOPED:
    case ROP_LOCAL_ADD_K:
    case ROP_ELEMENT_L: pops = 0; return true;
    case ROP_ELEMENT:
    case ROP_SCOPED_ELEMENT:
    case ROP_CALL: pops = op.count; return true;
    case ROP_NEG:
    case ROP_NOT:
    case ROP_ADD_K:
    case ROP_SUB_K:
    case ROP_MUL_K:
    case ROP_MOD_K:
    case ROP_DIV_K:
    case ROP_ADD_L:
    case ROP_SUB_L:
    case ROP_MUL_L:
    case ROP_DIVIDE_L:
    case ROP_LESS_L:
    case ROP_LESS_EQUAL_L:
    case ROP_GREATER_L:
    case ROP_GREATER_EQUAL_L:
    case ROP_EQUAL_L:
    case ROP_NOT_EQUAL_L:
    case ROP_ADD_EL:
    case ROP_SUB_EL:
    case ROP_MUL_EL:
    case ROP_CALL_REAL: pops = 1; return true;
    case ROP_ADD:
    case ROP_SUB:
    case ROP_MUL:
    case ROP_DIVIDE:
    case ROP_DIV:
    case ROP_MOD:
    case ROP_LESS:
    case ROP_LESS_EQUAL:
    case ROP_GREATER:
    case ROP_GREATER_EQUAL:
    case ROP_EQUAL:
    case ROP_NOT_EQUAL: pops = 2; return true;
    case ROP_CALL_STEP: pops = 0; pushes = 0; return true;
    default: return false;
  }
}

}  // namespace

bool CallSteppedSince(const RRealOp* guard, const RRealOp* at) {
  for (const RRealOp* op = guard + 1; op < at; ++op)
    if (op->op == ROP_CALL_STEP) return true;
  return false;
}

bool BuildReplay(const RRealOp* guard, const RRealOp* at, const double* values, RReplay& replay) {
  // The nodes whose values lie on the stack, rebuilt from the operations
  // done; the calls stepped but not made yet.
  std::vector<const RToken*> nodes, open;
  bool called = replay.hasHeld;
  for (const RRealOp* op = guard + 1; op < at; ++op) {
    int32_t pops, pushes;
    if (!StackEffect(*op, pops, pushes)) continue;
    if (op->op == ROP_CALL_STEP) {
      open.push_back(op->node);
      called = true;
      continue;
    }
    if (op->op == ROP_CALL && !open.empty()) open.pop_back();
    nodes.resize(nodes.size() - size_t(pops));
    if (pushes) nodes.push_back(op->node);
  }
  if (!called) return false;
  replay.values.clear();
  for (size_t i = 0; i < nodes.size(); ++i) {
    if (replay.hasHeld && i + 1 == nodes.size())
      replay.values.emplace_back(nodes[i], std::move(replay.held));
    else
      replay.values.emplace_back(nodes[i], RValue(values[i]));
  }
  replay.hasHeld = false;
  replay.stepped = std::move(open);
  return true;
}

bool RReplay::Take(const RToken& node, RValue& out) {
  for (auto& entry : values)
    if (entry.first == &node) {
      entry.first = nullptr;
      out = std::move(entry.second);
      return true;
    }
  return false;
}

bool RReplay::TakeStep(const RToken& node) {
  for (const RToken*& call : stepped)
    if (call == &node) {
      call = nullptr;
      return true;
    }
  return false;
}
