// Tokens of the compiler phases and the nodes of the code tree.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "script/real_code.h"
#include "script/value.h"

// Token kinds of the lexer; operator nodes carry the same codes.
enum ETokenKind : int32_t {
  TK_END = -2, TK_INVALID = -1, TK_NAME = 0, TK_NUMBER = 1, TK_STRING = 2,
  TK_BEGIN = 11, TK_BLOCK_END = 12, TK_IF = 13, TK_THEN = 14, TK_ELSE = 15, TK_WHILE = 16, TK_DO = 17,
  TK_FOR = 18, TK_UNTIL = 19, TK_REPEAT = 20, TK_EXIT = 21, TK_BREAK = 22, TK_CONTINUE = 23, TK_WITH = 24,
  TK_RETURN = 25, TK_SWITCH = 26, TK_CASE = 27, TK_DEFAULT = 28, TK_VAR = 29, TK_GLOBALVAR = 30,
  TK_ASSIGN = 101, TK_PLUS_ASSIGN = 102, TK_MINUS_ASSIGN = 103, TK_TIMES_ASSIGN = 104, TK_DIVIDE_ASSIGN = 105,
  TK_OPEN = 106, TK_CLOSE = 107, TK_SEMICOLON = 108, TK_COMMA = 109, TK_OPEN_INDEX = 110, TK_CLOSE_INDEX = 111,
  TK_DOT = 112, TK_COLON = 113, TK_OR_ASSIGN = 114, TK_AND_ASSIGN = 115, TK_XOR_ASSIGN = 116,
  TK_AND = 201, TK_OR = 202, TK_NOT = 203, TK_LESS = 204, TK_LESS_EQUAL = 205, TK_EQUAL = 206,
  TK_NOT_EQUAL = 207, TK_GREATER_EQUAL = 208, TK_GREATER = 209, TK_PLUS = 210, TK_MINUS = 211, TK_TIMES = 212,
  TK_DIVIDE = 213, TK_DIV = 214, TK_MOD = 215, TK_XOR = 216, TK_BIT_OR = 217, TK_BIT_AND = 218,
  TK_BIT_XOR = 219, TK_BIT_NOT = 220, TK_SHIFT_LEFT = 221, TK_SHIFT_RIGHT = 222,
};

// Node kinds of the code tree. Resolved tokens (phase 2) use the constant,
// call and variable kinds for their names and literals.
enum ENodeKind : int32_t {
  NODE_EMPTY_PROGRAM = -2, NODE_EMPTY = -1, NODE_CONSTANT = 5, NODE_CALL = 6, NODE_VARIABLE = 7,
  NODE_FIXED_VARIABLE = 8, NODE_IF = 13, NODE_WHILE = 16, NODE_DO = 17, NODE_FOR = 18, NODE_REPEAT = 20,
  NODE_EXIT = 21, NODE_BREAK = 22, NODE_CONTINUE = 23, NODE_WITH = 24, NODE_RETURN = 25, NODE_SWITCH = 26,
  NODE_CASE = 27, NODE_DEFAULT = 28, NODE_VAR = 29, NODE_GLOBALVAR = 30, NODE_ASSIGN = 101, NODE_BLOCK = 1000,
  NODE_UNARY = 1010, NODE_BINARY = 1011,
};

// Scope codes of variable references.
enum EScope : int32_t {
  SCOPE_SELF = -1, SCOPE_OTHER = -2, SCOPE_ALL = -3, SCOPE_NOONE = -4, SCOPE_GLOBAL = -5,
  SCOPE_UNQUALIFIED = -6, SCOPE_LOCAL = -7,
};

// A token of the lexer.
struct RToken1 {
  int32_t kind = TK_END;
  std::string text;
  int32_t position = 0;
};

// A token after name resolution.
struct RToken2 {
  int32_t kind = TK_END;
  int32_t id = 0;
  RValue value;
  int32_t position = 0;
};

// Fast paths chosen after the final pass for the interpreter; they keep
// the behaviour of the node kind they stand for.
enum EFastKind : int32_t {
  FAST_NONE = 0,
  FAST_UNQUALIFIED_VAR,  // plain name of a user variable: global when declared, else self
  FAST_SELF_VAR,      // fixed scope self, user variable
  FAST_LOCAL_VAR,     // fixed scope local
  FAST_GLOBAL_VAR,    // fixed scope global
  FAST_ARGUMENT,      // argument0 .. argument15 through self, other or a plain name
  FAST_CONST_SCOPE,   // an indexed reference whose scope is a real constant (in scope)
  FAST_OTHER_VAR,     // fixed scope other, user variable
  FAST_ELEMENT,       // FAST_CONST_SCOPE on a user variable of self, local, global or a plain name
};

// A node of the code tree.
struct RToken {
  int32_t kind = NODE_EMPTY;
  int32_t id = 0;
  int32_t scope = 0;
  int32_t position = 0;
  int32_t fast = FAST_NONE;
  int32_t slot = 0;  // FAST_ARGUMENT: the argument slot; local variables: the position in the locals list
  mutable int32_t hint = 0;  // fast variable paths: the position last found in its list
  // Unary and binary nodes: arithmetic over reads only (no calls, no string
  // constants), which the interpreter first tries on plain reals.
  bool pure = false;
  // Pure nodes and element reads: how often the plain-real attempt failed
  // (values that are strings); past a few failures it is no longer made.
  mutable uint8_t realMisses = 0;
  // Pure nodes and element reads with pure indices: the same as real byte
  // code (null when some part of it has no operation).
  std::shared_ptr<const CRealCode> real;
  RValue value;
  std::vector<RToken> children;
};
