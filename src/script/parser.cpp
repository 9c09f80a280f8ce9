// Phase 3: the parser builds the code tree from the resolved tokens.
#include "script/code_error.h"
#include "script/compiled_code.h"
#include "script/compiler.h"
#include "script/function_lookup.h"
#include "script/function_registry.h"
#include "script/variables.h"

namespace {

// Deeply nested text would exhaust the stack of the recursive parser and
// of the interpreter that walks the tree; such text is refused.
constexpr int kMaxNesting = 200;
// Operators in one chain are read by a loop that does not raise the nesting depth, so they need a
// limit of their own.
constexpr int kMaxChain = 2000;

// A recursive descent parser with one method per construct. Each method starts on the first token
// of its construct, fills the node it is given and stops on the token after it. False means the
// error is already recorded, so callers just pass it on and the tree is left partly built. The
// token list must end with TK_END: the current token is read without a bounds check, and the loops
// rely on that token to stop.
class CParser {
 public:
  CParser(const CCode& code, const std::vector<RToken2>& tokens) : code_(code), t_(tokens) {}

  // Text that starts with { must be a single block, while loose statements are wrapped in a block
  // node of their own. Thus "{a = 1} b = 2" is an error, but "a = 1 b = 2" is two statements.
  bool Program(RToken& root) {
    if (Kind() == TK_END) {
      root.kind = NODE_EMPTY_PROGRAM;
      root.position = Pos();
      return true;
    }
    if (Kind() == TK_BEGIN) {
      if (!Statement(root)) return false;
      if (Kind() != TK_END) return Fail("Program ends before end of the code.");
      return true;
    }
    root.kind = NODE_BLOCK;
    root.position = Pos();
    while (Kind() != TK_END) {
      root.children.emplace_back();
      if (!Statement(root.children.back())) return false;
    }
    return true;
  }

  bool Expression(RToken& node) {
    if (Kind() == TK_END) {  // an empty expression is 0
      node.kind = NODE_CONSTANT;
      node.position = Pos();
      node.value.SetReal(0.0);
      return true;
    }
    return Expr(node);
  }

 private:
  int32_t Kind() const { return t_[p_].kind; }
  int32_t Pos() const { return t_[p_].position; }
  void Next() {
    // Stays on the last token instead of running past it, so Kind and Pos remain valid after the
    // end is reached.
    if (p_ + 1 < t_.size()) ++p_;
  }
  bool Fail(const std::string& message) {
    RecordCodeError(code_, Pos(), message);
    return false;
  }
  bool Expect(int32_t kind, const char* message) {
    if (Kind() != kind) return Fail(message);
    Next();
    return true;
  }

  // The destructor lowers the count on every return path, including the early failures. A pair of
  // parentheses costs two levels, one in Expr and one in Primary.
  struct RDepth {
    explicit RDepth(int& d) : d_(d) { ++d_; }
    ~RDepth() { --d_; }
    int& d_;
  };

  // Statements appended to node up to the closing brace, which is taken.
  bool StatementsToBlockEnd(RToken& node) {
    while (Kind() != TK_BLOCK_END) {
      if (Kind() == TK_END) return Fail("Symbol } expected.");
      node.children.emplace_back();
      if (!Statement(node.children.back())) return false;
    }
    Next();
    return true;
  }

  // Takes the semicolons after a statement as well, which makes them optional between statements.
  // It also lets "if (a) b = 1; else c = 2" work, since the semicolon is gone by the time TK_IF
  // looks for its else.
  bool Statement(RToken& node) {
    RDepth guard(depth_);
    if (depth_ > kMaxNesting) return Fail("Code nested too deeply.");
    if (!StatementBody(node)) return false;
    while (Kind() == TK_SEMICOLON) Next();
    return true;
  }

  bool StatementBody(RToken& node) {
    node.position = Pos();
    const int32_t k = Kind();
    switch (k) {
      case TK_END: return Fail("Unexpected end of code reached.");
      case NODE_CALL: return Call(node);
      case TK_BEGIN: {
        Next();
        node.kind = NODE_BLOCK;
        return StatementsToBlockEnd(node);
      }
      case TK_IF: {
        Next();
        node.kind = NODE_IF;
        // Child 0 is the condition and child 1 the branch taken when it holds; a third child
        // exists only when there is an else.
        node.children.resize(2);
        if (!Expr(node.children[0])) return false;
        if (Kind() == TK_THEN) Next();
        if (!Statement(node.children[1])) return false;
        if (Kind() == TK_ELSE) {
          Next();
          node.children.emplace_back();
          if (!Statement(node.children[2])) return false;
        }
        return true;
      }
      case TK_WHILE:
      case TK_WITH: {
        Next();
        // k still holds the keyword here, while Kind() has already moved on to the next token.
        node.kind = k == TK_WHILE ? NODE_WHILE : NODE_WITH;
        node.children.resize(2);
        if (!Expr(node.children[0])) return false;
        if (Kind() == TK_DO) Next();
        return Statement(node.children[1]);
      }
      case TK_DO: {
        Next();
        node.kind = NODE_DO;
        node.children.resize(2);
        if (!Statement(node.children[0])) return false;
        if (!Expect(TK_UNTIL, "Keyword until expected.")) return false;
        return Expr(node.children[1]);
      }
      case TK_FOR: {
        Next();
        node.kind = NODE_FOR;
        // The children are start, condition, step and body, in that order. The start statement
        // takes its own semicolon through Statement, but the condition is an expression, so the
        // semicolons after it must be skipped by hand.
        node.children.resize(4);
        if (!Expect(TK_OPEN, "Symbol ( expected.")) return false;
        if (!Statement(node.children[0])) return false;
        if (!Expr(node.children[1])) return false;
        while (Kind() == TK_SEMICOLON) Next();
        if (!Statement(node.children[2])) return false;
        if (!Expect(TK_CLOSE, "Symbol ) expected.")) return false;
        return Statement(node.children[3]);
      }
      case TK_REPEAT: {
        Next();
        node.kind = NODE_REPEAT;
        node.children.resize(2);
        if (!Expr(node.children[0])) return false;
        return Statement(node.children[1]);
      }
      case TK_EXIT:
      case TK_BREAK:
      case TK_CONTINUE:
        Next();
        node.kind = k;  // the node kinds equal the keywords' token kinds
        return true;
      case TK_RETURN: {
        Next();
        node.kind = NODE_RETURN;
        node.children.resize(1);
        return Expr(node.children[0]);
      }
      case TK_SWITCH: {
        Next();
        node.kind = NODE_SWITCH;
        node.children.emplace_back();
        if (!Expr(node.children[0])) return false;
        if (!Expect(TK_BEGIN, "Symbol { expected.")) return false;
        // Child 0 is the switch value. The labels and statements follow it as one flat list of
        // siblings, in source order.
        return StatementsToBlockEnd(node);
      }
      case TK_CASE: {
        Next();
        node.kind = NODE_CASE;
        node.children.resize(1);
        if (!Expr(node.children[0])) return false;
        // The label node holds only its value; the statements after the colon become later
        // siblings, not children.
        return Expect(TK_COLON, "Symbol : expected.");
      }
      case TK_DEFAULT:
        Next();
        node.kind = NODE_DEFAULT;
        return Expect(TK_COLON, "Symbol : expected.");
      case TK_VAR:
      case TK_GLOBALVAR: {
        Next();
        node.kind = k == TK_VAR ? NODE_VAR : NODE_GLOBALVAR;
        // Commas between names are optional, and the list ends at the first token that is not a
        // variable. A semicolon is therefore needed before a following statement that starts with
        // a variable name, or that name would be declared too.
        while (Kind() == NODE_VARIABLE) {
          if (t_[p_].id < kBuiltinIdLimit) return Fail("Cannot redeclare a builtin variable.");
          RToken name;
          // The node carries the declared name only in its id; no value is set and no scope child
          // is added, unlike a node from Reference.
          name.kind = NODE_CONSTANT;
          name.id = t_[p_].id;
          name.position = Pos();
          node.children.push_back(std::move(name));
          Next();
          if (Kind() == TK_COMMA) Next();
        }
        return true;
      }
      case TK_SEMICOLON:
        Next();
        node.kind = NODE_EMPTY;
        return true;
      default:
        return Assignment(node);
    }
  }

  // The target is read with Member, not Expr, because Expr would take the = as a comparison. This
  // still allows targets such as a.b[1].
  bool Assignment(RToken& node) {
    node.kind = NODE_ASSIGN;
    node.children.resize(2);
    // Saved before Member moves on, so the message points at the start of the target and not at
    // the token after it.
    const int32_t start = Pos();
    if (!Member(node.children[0])) return false;
    if (node.children[0].kind != NODE_VARIABLE) {
      RecordCodeError(code_, start, "Variable name expected.");
      return false;
    }
    const int32_t op = Kind();
    // The range tests rely on the compound assignment tokens being numbered together in two
    // groups.
    if (op != TK_ASSIGN && !(op >= TK_PLUS_ASSIGN && op <= TK_DIVIDE_ASSIGN) &&
        !(op >= TK_OR_ASSIGN && op <= TK_XOR_ASSIGN))
      return Fail("Assignment operator expected.");
    node.id = op;
    Next();
    return Expr(node.children[1]);
  }

  // Binary levels, loosest first.
  static int Level(int32_t op) {
    switch (op) {
      // The three logical operators share one level and group from the left, so a || b && c is
      // read as (a || b) && c.
      case TK_AND: case TK_OR: case TK_XOR: return 1;
      case TK_ASSIGN: case TK_EQUAL: case TK_NOT_EQUAL: case TK_LESS: case TK_LESS_EQUAL:
      case TK_GREATER: case TK_GREATER_EQUAL: return 2;
      case TK_BIT_OR: case TK_BIT_AND: case TK_BIT_XOR: return 3;
      case TK_SHIFT_LEFT: case TK_SHIFT_RIGHT: return 4;
      case TK_PLUS: case TK_MINUS: return 5;
      case TK_TIMES: case TK_DIVIDE: case TK_DIV: case TK_MOD: return 6;
      // Zero matches no level, so a token that is not a binary operator ends every loop in Binary.
      default: return 0;
    }
  }

  bool Expr(RToken& node) {
    RDepth guard(depth_);
    if (depth_ > kMaxNesting) return Fail("Code nested too deeply.");
    return Binary(node, 1);
  }

  // Each level reads its operands from the next tighter one, and level 7 is a single operand. In 1
  // + 2 * 3 the + at level 5 reads its right side at level 6, which takes 2 * 3 whole. Because the
  // right side starts one level tighter, equal operators group from the left: 8 - 3 - 2 is (8 - 3)
  // - 2.
  bool Binary(RToken& node, int level) {
    if (level > 6) return Member(node);
    if (!Binary(node, level + 1)) return false;
    int chain = 0;
    while (Level(Kind()) == level) {
      // A long chain builds a deep left-leaning tree, walked recursively.
      if (++chain > kMaxChain) return Fail("Code nested too deeply.");
      int32_t op = Kind();
      Next();
      RToken bin;
      bin.kind = NODE_BINARY;
      bin.id = op == TK_ASSIGN ? TK_EQUAL : op;  // = inside an expression compares
      bin.position = Pos();                      // the right operand's first token
      bin.children.resize(2);
      // The tree built so far becomes the left child before node is overwritten with the new
      // operator.
      bin.children[0] = std::move(node);
      if (!Binary(bin.children[1], level + 1)) return false;
      node = std::move(bin);
    }
    return true;
  }

  // Each dot wraps what came before as the scope of the next name, so in a.b.c the outermost node
  // is c, its child 0 is b, and b's child 0 is a.
  bool Member(RToken& node) {
    if (!Primary(node)) return false;
    while (Kind() == TK_DOT) {
      Next();
      if (Kind() != NODE_VARIABLE) return Fail("Variable name expected.");
      RToken ref;
      if (!Reference(ref, &node)) return false;
      node = std::move(ref);
    }
    return true;
  }

  bool Primary(RToken& node) {
    RDepth guard(depth_);
    if (depth_ > kMaxNesting) return Fail("Code nested too deeply.");
    node.position = Pos();
    switch (Kind()) {
      // The operand is read with Member, so a sign binds looser than a dot but tighter than any
      // binary operator: -a.b negates a.b, and -a + b is (-a) + b. The id must be stored before
      // Next, and the position then moves to the operand.
      case TK_NOT: case TK_MINUS: case TK_PLUS: case TK_BIT_NOT: {
        node.kind = NODE_UNARY;
        node.id = Kind();
        Next();
        node.position = Pos();
        node.children.resize(1);
        return Member(node.children[0]);
      }
      case TK_OPEN:
        Next();
        // Parentheses leave no node of their own; the inner expression fills node directly.
        if (!Expr(node)) return false;
        return Expect(TK_CLOSE, "Symbol ) expected.");
      case NODE_CONSTANT:
        node.kind = NODE_CONSTANT;
        node.value = t_[p_].value;
        Next();
        return true;
      case NODE_CALL: return Call(node);
      case NODE_VARIABLE: return Reference(node, nullptr);
      default: return Fail("Unexpected symbol in expression.");
    }
  }

  bool Call(RToken& node) {
    node.kind = NODE_CALL;
    node.id = t_[p_].id;
    node.position = Pos();
    Next();
    Next();  // the ( that made the name a call
    while (Kind() != TK_CLOSE) {
      if (Kind() == TK_END) return Fail("Symbol ) expected.");
      node.children.emplace_back();
      if (!Expr(node.children.back())) return false;
      if (Kind() == TK_COMMA) {
        Next();
      } else if (Kind() != TK_CLOSE) {
        return Kind() == TK_END ? Fail("Symbol ) expected.") : Fail("Symbol , or ) expected.");
      }
    }
    // A negative count means the function sets no fixed number, and then only kMaxArguments
    // applies. The check runs before the ) is taken, so its message points at the closing
    // parenthesis.
    int32_t count = FunctionArgumentCount(node.id);
    if (node.children.size() > size_t(kMaxArguments) || (count >= 0 && size_t(count) != node.children.size()))
      return Fail("Wrong number of arguments to function or script.");
    Next();
    return true;
  }

  // A variable reference; `scope` is the expression before a ".", or null
  // for a plain name (scope -6).
  bool Reference(RToken& node, RToken* scope) {
    node.kind = NODE_VARIABLE;
    node.id = t_[p_].id;
    node.position = Pos();
    // Child 0 is always the scope and any indices follow it, so the number of children tells a
    // plain variable (1) from a one-dimensional (2) or two-dimensional (3) element.
    node.children.emplace_back();
    if (scope) {
      node.children[0] = std::move(*scope);
    } else {
      node.children[0].kind = NODE_CONSTANT;
      node.children[0].value.SetReal(SCOPE_UNQUALIFIED);
      node.children[0].position = Pos();
    }
    Next();
    if (Kind() != TK_OPEN_INDEX) return true;
    Next();
    while (Kind() != TK_CLOSE_INDEX) {
      if (Kind() == TK_END) return Fail("Symbol ] expected.");
      // The scope counts as a child, so three children already mean two indices, and a[1,2,3]
      // fails at the 3.
      if (node.children.size() >= 3) return Fail("Only 1- and 2-dimensional arrays are supported.");
      node.children.emplace_back();
      if (!Expr(node.children.back())) return false;
      if (Kind() == TK_COMMA) {
        Next();
      } else if (Kind() != TK_CLOSE_INDEX) {
        return Kind() == TK_END ? Fail("Symbol ] expected.") : Fail("Symbol , or ] expected.");
      }
    }
    Next();
    return true;
  }

  const CCode& code_;
  const std::vector<RToken2>& t_;
  size_t p_ = 0;
  int depth_ = 0;
};

}  // namespace

bool ParseTokens(const CCode& code, const std::vector<RToken2>& tokens, RToken& root) {
  CParser parser(code, tokens);
  // The parse methods append to the children of the node they are given, so anything left in root
  // from earlier use must be cleared first.
  root = RToken();
  return code.Kind() == CODE_PROGRAM ? parser.Program(root) : parser.Expression(root);
}
