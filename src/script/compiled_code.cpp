/*
 * Turns source text into a finished tree through four phases, each feeding the next, and stops at
 * the first that fails.
 */
#include "script/compiled_code.h"

#include "script/code_error.h"
#include "script/compiler.h"
#include "script/real_code.h"
#include "script/real_code_compiler.h"

CCode::CCode(std::string source, bool isExpression)
    : kind_(isExpression ? CODE_EXPRESSION : CODE_PROGRAM), source_(std::move(source)) {}
CCode::~CCode() = default;

bool CCode::Compile() {
  if (compiled_) {
    RecordCodeError(*this, 0, "Internal Error: Recompiling compiled code.");
    return false;
  }
  ClearCodeError();
  std::vector<RToken1> tokens;
  std::vector<RToken2> resolved;
  if (!Tokenize(*this, tokens)) return false;
  if (!ResolveNames(*this, tokens, resolved)) return false;
  tokens.clear();
  if (!ParseTokens(*this, resolved, root_)) return false;
  resolved.clear();
  if (!FinishTree(*this, root_, localIds_)) return false;
  compiled_ = true;
  // Comes after FinishTree because the byte code points into root_, which must have its final
  // shape by then.
  if (kind_ == CODE_PROGRAM && root_.kind == NODE_BLOCK) program_ = CompileProgramCode(root_);
  // An expression that ends as one constant node changes kind, so its value can be read without a
  // run.
  if (kind_ == CODE_EXPRESSION && root_.kind == NODE_CONSTANT) {
    kind_ = CODE_CONSTANT;
    constant_ = root_.value;
  }
  return true;
}
