/*
 * Compiles small programs and checks either that they are accepted or the exact error text they
 * leave behind. Each CCode is built from source and a flag, false for a program and true for a
 * single expression, and Compile reports success while the message goes to a shared error text
 * read by CodeErrorText. The later tests look at the compiled tree, at limits on nesting and
 * argument count, and at what Execute refuses to run.
 */
#include "script/interpreter.h"
#include "testing/code_fixture.h"

namespace {
struct RCompileError {
  const char* code;
  const char* message;
};
}  // namespace

using CompileTest = CodeTest;

TEST_F(CompileTest, AcceptedForms) {
  // The grammar is lenient: semicolons, "then" and "do" may be left out, a comment may be unclosed
  // at the end, "=" both assigns and compares, "begin" works as a brace in any case, and an
  // argument list may end in a comma.
  const char* programs[] = {
      "",
      "a:=1",
      "a=1; if a<>2 b=1",
      "x=5//comment\ry=6",
      "x=5//comment at the end",
      "/* a */ /* b",
      "/*/ x = 1",
      "a = 1; { b = 2; }",
      "{ a = 1; };;",
      "if (a) then b = 1 else b = 2",
      "if a b = 1",
      "while (i < 3) i += 1",
      "do i += 1 until i > 3",
      "for (i = 0; i < 3; i += 1) {}",
      "for (; i < 3; i += 1) ;",
      "{ ; }",
      "BEGIN = 1",
      "begin a = 1 end",
      "a.b = 1",
      "a[] = 1",
      "var a, b c; globalvar g",
      "with (all) do x = 0",
      "switch (a) { case 1: b = 2; break; default: b = 3 }",
      "a = (1).x",
      "f = is_real(1,)",
  };
  for (const char* p : programs) {
    CCode code(p, false);
    EXPECT_TRUE(code.Compile()) << p << ": " << CodeErrorText();
  }
}

TEST_F(CompileTest, Errors) {
  // Each program breaks one rule, and the message shows where the parser gave up. For "var a = 5;"
  // that is the equals sign, because a declaration takes no initial value and the next statement
  // then starts with "=".
  const RCompileError cases[] = {
      {"a = 1 £", "Unexpected symbol."},
      {"a = 1 \x80", "Unexpected symbol."},
      {"{ a = 1; } b = 2;", "Program ends before end of the code."},
      {"var a = 5;", "Unexpected symbol in expression."},
      {"var argument0;", "Cannot redeclare a builtin variable."},
      {"a = is_real(1,,2)", "Unexpected symbol in expression."},
      {"a = is_real(1 2)", "Symbol , or ) expected."},
      {"a = is_real(1", "Symbol ) expected."},
      {"a = is_real(1, 2)", "Wrong number of arguments to function or script."},
      {"a[1,2,3] = 1", "Only 1- and 2-dimensional arrays are supported."},
      {"a[1 2] = 1", "Symbol , or ] expected."},
      {"a = b[1", "Symbol ] expected."},
      {"c_red = 5", "Variable name expected."},
      {"5 = 1", "Variable name expected."},
      {"a.c_red = 1", "Variable name expected."},
      {"a.5 = 1", "Assignment operator expected."},
      {"a 1", "Assignment operator expected."},
      {"x = -\"a\"", "Wrong type of arguments to unary operator."},
      {"x = \"a\".x", "Left hand side must be a real value."},
      {"do i += 1 while (i < 3)", "Keyword until expected."},
      {"for i = 0; i < 3; i += 1) {}", "Symbol ( expected."},
      {"for (i = 0; i < 3; i += 1 {}", "Symbol ) expected."},
      {"switch (a) case 1: b = 1", "Symbol { expected."},
      {"switch (a) { case 1: b = 1", "Symbol } expected."},
      {"switch (a) { case 1 b = 1 }", "Symbol : expected."},
      {"{ a = 1", "Symbol } expected."},
      {"if", "Unexpected symbol in expression."},
      {"if a", "Unexpected end of code reached."},
      {"x = (1 + 2", "Symbol ) expected."},
      {"x = nonexisting_fn(1)", "Unknown function or script: nonexisting_fn"},
      {"until = 1", "Unexpected symbol in expression."},
  };
  for (const auto& c : cases) {
    CCode code(c.code, false);
    EXPECT_FALSE(code.Compile()) << c.code;
    // Only the end is compared, since the text starts with the place of the error, which differs
    // from case to case.
    EXPECT_TRUE(EndsWith(CodeErrorText(), c.message)) << c.code << " -> " << CodeErrorText();
  }
}

TEST_F(CompileTest, SeventeenArgumentsAreTooMany) {
  std::string call = "x = choose(";
  // The first round adds "1" and the other sixteen ",1", which makes seventeen arguments.
  for (int i = 0; i < 17; ++i) call += (i ? ",1" : "1");
  CCode code(call + ")", false);
  EXPECT_FALSE(code.Compile());
  EXPECT_TRUE(EndsWith(CodeErrorText(), "Wrong number of arguments to function or script."));
}

TEST_F(CompileTest, ErrorTextPlacesTheError) {
  CCode a("a = ;", false);
  ASSERT_FALSE(a.Compile());
  // Positions count from 1, so the semicolon in "a = ;" is at 5. The caret line has seven blanks:
  // three for the indent and four for the characters before the semicolon.
  EXPECT_EQ(CodeErrorText(), "Error in code at line 1:\r   a = ;\r       ^\rat position 5: Unexpected symbol in expression.");

  CCode e("1 +", true);
  ASSERT_FALSE(e.Compile());
  // An expression gets neither line number nor caret. Its operand is missing at the end of the
  // text, so the error is placed at position 3, the last character.
  EXPECT_EQ(CodeErrorText(), "Error in expression:1 +\r position 3: Unexpected symbol in expression.");
}

// Line feeds, carriage returns and their pairs are all line breaks: the
// same line, line text, caret and position whichever a file was saved with.
TEST_F(CompileTest, ErrorTextIsTheSameForEveryLineEnd) {
  const std::string expected =
      "Error in code at line 3:\r   c = ;\r       ^\rat position 5: Unexpected symbol in expression.";
  for (const char* eol : {"\n", "\r\n", "\r"}) {
    std::string source = std::string("a = 1;") + eol + "b = 2;" + eol + "c = ;" + eol + "d = 4;";
    CCode code(source, false);
    ASSERT_FALSE(code.Compile());
    // For a line end of one character, eol[1] is the terminating zero, so reading it is valid.
    EXPECT_EQ(CodeErrorText(), expected) << "line end " << int(eol[0]) << "," << int(eol[1]);
    // Clears the shared text, so that the next round can't pass on the message of this one.
    ResetCodeError();
  }
  // Mixed line ends in one text count each break once.
  CCode mixed("a = 1;\nb = 2;\r\n\rc = ;", false);
  ASSERT_FALSE(mixed.Compile());
  EXPECT_EQ(CodeErrorText(), "Error in code at line 4:\r   c = ;\r       ^\rat position 5: Unexpected symbol in expression.");
}

TEST_F(CompileTest, ConstantExpressionsFold) {
  CCode c("2 * 3 + 1", true);
  ASSERT_TRUE(c.Compile());
  EXPECT_EQ(c.Kind(), CODE_CONSTANT);
  // The whole expression is known at compile time, so nothing but the constant 7 remains.
  EXPECT_EQ(c.Constant().real, 7.0);
  CCode v("a + 2 * 3", true);
  ASSERT_TRUE(v.Compile());
  EXPECT_EQ(v.Kind(), CODE_EXPRESSION);
  // The variable keeps the sum alive, and only its right side folds, from 2 * 3 to 6. The kind is
  // asserted first because the next lines index the children.
  ASSERT_EQ(v.Root().kind, NODE_BINARY);
  EXPECT_EQ(v.Root().children[1].kind, NODE_CONSTANT);
  EXPECT_EQ(v.Root().children[1].value.real, 6.0);

  CCode twice("1", true);
  ASSERT_TRUE(twice.Compile());
  // Compile may be called once per object; a second call fails even though the first succeeded.
  EXPECT_FALSE(twice.Compile());
  EXPECT_TRUE(EndsWith(CodeErrorText(), "Internal Error: Recompiling compiled code."));
}

TEST_F(CompileTest, DeepNestingIsRefusedNotCrashed) {
  // The parser has to stop at a depth limit of its own and report it before 5000 open brackets use
  // up the stack.
  std::string deep(5000, '(');
  CCode c("x = " + deep + "1", false);
  EXPECT_FALSE(c.Compile());
  EXPECT_TRUE(EndsWith(CodeErrorText(), "Code nested too deeply."));
  std::string blocks(5000, '{');
  CCode d(blocks, false);
  EXPECT_FALSE(d.Compile());
}

TEST_F(CompileTest, UncompiledCodeDoesNotRun) {
  CCode c("a = ", false);
  EXPECT_FALSE(c.Compile());
  RValue r;
  // A failed compile leaves the object unusable: Execute refuses it and replaces the compile error
  // with its own message.
  EXPECT_FALSE(Execute(c, self, self, r));
  EXPECT_TRUE(EndsWith(CodeErrorText(), "Internal Error: Executing non-compiled code."));
  CCode d("a = 1", false);
  ASSERT_TRUE(d.Compile());
  // This code did compile, so the refusal comes from the null instance alone.
  EXPECT_FALSE(Execute(d, nullptr, self, r));
  EXPECT_TRUE(EndsWith(CodeErrorText(), "Internal Error: Executing code for nil instance."));
}
