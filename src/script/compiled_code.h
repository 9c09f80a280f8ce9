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
struct CRealCode;


class CCode {
 public:
  CCode(std::string source, bool isExpression);
  ~CCode();
  // The byte code points into the tree, so a copy would share what it must
  // not.
  CCode(const CCode&) = delete;
  CCode& operator=(const CCode&) = delete;

  // Runs the four phases; false with the error recorded (code_error.h).
  bool Compile();

  int32_t Kind() const { return kind_; }
  bool Compiled() const { return compiled_; }
  const std::string& Source() const { return source_; }
  const RToken& Root() const { return root_; }
  const RValue& Constant() const { return constant_; }
  // A program's byte code (real_code.h), or null.
  const CRealCode* Program() const { return program_.get(); }
  // The variables the code declares local, each once: a run's locals list
  // holds them at these positions from its start (absent until written),
  // so that the references know where they lie.
  const std::vector<int32_t>& LocalIds() const { return localIds_; }

 private:
  int32_t kind_;
  bool compiled_ = false;
  std::string source_;
  RToken root_;
  RValue constant_;
  std::unique_ptr<const CRealCode> program_;
  std::vector<int32_t> localIds_;
};

// Records the first error of a compilation or run of `code` (code_error.h).
inline void RecordCodeError(const CCode& code, int32_t position, const std::string& message) {
  RecordCodeError(code.Source(), ECodeKind(code.Kind()), position, message);
}
