// CCode: one piece of source text compiled once into a code tree and run
// many times.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "script/code_error.h"
#include "script/tokens.h"

class CInstance;


class CCode {
 public:
  CCode(std::string source, bool isExpression)
      : kind_(isExpression ? CODE_EXPRESSION : CODE_PROGRAM), source_(std::move(source)) {}

  // Runs the four phases; false with the error recorded (code_error.h).
  bool Compile();

  int32_t Kind() const { return kind_; }
  bool Compiled() const { return compiled_; }
  const std::string& Source() const { return source_; }
  const RToken& Root() const { return root_; }
  const RValue& Constant() const { return constant_; }

 private:
  int32_t kind_;
  bool compiled_ = false;
  std::string source_;
  RToken root_;
  RValue constant_;
};

// Records the first error of a compilation or run of `code` (code_error.h).
inline void RecordCodeError(const CCode& code, int32_t position, const std::string& message) {
  RecordCodeError(code.Source(), ECodeKind(code.Kind()), position, message);
}
