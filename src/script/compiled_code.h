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

  // Runs the four phases; false with the error recorded (Code_Error.h).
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

// The compiler phases; each records its first error against `code`.
bool Tokenize(const CCode& code, std::vector<RToken1>& tokens);                    // phase 1
double NumberValue(const std::string& text);
bool ResolveNames(const CCode& code, const std::vector<RToken1>& in, std::vector<RToken2>& out);  // phase 2
bool ParseTokens(const CCode& code, const std::vector<RToken2>& tokens, RToken& root);          // phase 3
bool FinishTree(const CCode& code, RToken& root);                                               // phase 4

// Running compiled code.
// Runs it for self and other into `result`; false when it failed (the code
// error is recorded). Break, continue and exit at the top are success.
bool Execute(const CCode& code, CInstance* self, CInstance* other, RValue& result);
// Execute; a failure is reported (not fatal) and the recorded error cleared.
bool ExecuteAndReport(const CCode& code, CInstance* self, CInstance* other, RValue& result);
// Execute; a failure makes the result the string "ERROR".
bool ExecuteOrError(const CCode& code, CInstance* self, CInstance* other, RValue& result);

// A budget of interpreter steps for runs of untrusted text (the fuzzer and
// --exec tests): when it runs out, the running code fails with "Step budget
// exhausted.". Negative means no budget (the default).
void SetStepBudget(int64_t steps);
int64_t StepBudget();
