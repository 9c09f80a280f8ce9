// The compiler's four phases, run in order by CCode::Compile: the lexer
// (lexer.cpp), name resolution (name_resolution.cpp), the parser
// (parser.cpp) and the finishing pass over the tree (tree_finish.cpp).
#pragma once

#include <string>
#include <vector>

#include "script/tokens.h"

class CCode;

// The compiler phases; each records its first error against `code`.
bool Tokenize(const CCode& code, std::vector<RToken1>& tokens);                    // phase 1
double NumberValue(const std::string& text);
bool ResolveNames(const CCode& code, const std::vector<RToken1>& in, std::vector<RToken2>& out);  // phase 2
bool ParseTokens(const CCode& code, const std::vector<RToken2>& tokens, RToken& root);          // phase 3
// Phase 4; `locals` gets the ids the code declares local, each once.
bool FinishTree(const CCode& code, RToken& root, std::vector<int32_t>& locals);
