/*
 * Runs whole script programs and checks the returned number, the error text and the variables they
 * leave behind. Instance variables and globals outlive a Run, so within one test later programs
 * build on what earlier ones stored, and the order of the calls matters. Var and world.VariablesOf
 * look into an instance from outside, which shows whether a name went to the instance or to
 * another scope.
 */
#include "script/interpreter.h"
#include "testing/code_fixture.h"

namespace {
// A program that ends without return yields the value of the last assignment carried out: a = 1;
// exit; a = 2 gives 1.
struct RProgramCase {
  const char* code;
  double expected;  // the value the program returns
};
struct RErrorCase {
  const char* code;
  const char* message;
};
}  // namespace

using StatementTest = CodeTest;

// In the case that expects 35, continue still runs the loop's step: n counts i = 0, 2 and 4, i
// ends at 5, and 3 * 10 + 5 is 35. A continue inside a switch goes to the loop around it, so there
// i = 0 and 2 are counted.
TEST_F(StatementTest, ControlFlow) {
  const RProgramCase cases[] = {
      {"i = 0; repeat (3) { if (i == 1) break; i += 1 } return i", 1},
      {"i = 0; repeat (-2) i += 1; repeat (0.4) i += 1; return i", 0},
      {"i = 0; repeat (2.5) i += 1; return i", 2},
      {"for (i = 0; i < 3; i += 1) {} return i", 3},
      {"n = 0; for (i = 0; i < 5; i += 1) { if (i mod 2) continue; n += 1 } return n * 10 + i", 35},
      {"i = 0; do { i += 1 } until (i >= 3) return i", 3},
      {"i = 5; do i += 1 until true return i", 6},
      {"i = 0; while (i < 10) { i += 1; if (i == 4) break } return i", 4},
      {"i = 0; while i < 3 do i += 1 return i", 3},
      {"if (0.5) a = 1 else a = 2; return a", 1},
      {"if (0.4999) a = 1 else a = 2; return a", 2},
      {"switch (2) { case 1: a = 1; case 2: a = 2; case 3: a = 3; } return a", 3},
      {"switch (2) { case 1: a = 1; case 2: a = 2; break; case 3: a = 3; } return a", 2},
      {"switch (5) { default: a = 0; case 5: a = 5; } return a", 5},
      {"a = 9; switch (\"\") { case 0: a = 1; } return a", 1},
      {"a = 9; switch (1 / 3) { case 0.333333333333333: a = 1; } return a", 9},  // exact, no tolerance
      {"a = 9; switch (\"x\") { case \"y\": a = 1; break; case \"x\": a = 2 } return a", 2},
      {"n = 0; for (i = 0; i < 3; i += 1) switch (i) { case 1: continue; default: n += 1 } return n", 2},
      {"a = 5", 5},
      {"a = 1; a += 4", 5},
      {"return 2; a = 5", 2},
      {"a = 1; exit; a = 2", 1},
      {"a = 3; break; a = 4", 3},
      {"a = 1; { ; } return 1", 1},
  };
  for (const auto& c : cases) {
    RRun r = Run(c.code);
    ASSERT_TRUE(r.compiled && r.ok) << c.code << ": " << r.error;
    // A string's number part is 0, so without this check a string could pass where 0 is expected.
    ASSERT_TRUE(r.result.IsReal()) << c.code;
    EXPECT_EQ(r.result.real, c.expected) << c.code;
  }
}

TEST_F(StatementTest, Assignments) {
  RRun r = Run("s = \"a\"; s += \"b\"; return s");
  EXPECT_EQ(r.result.Str(), "ab");
  r = Run("n = \"ab\"; n *= 2");
  EXPECT_TRUE(EndsWith(r.error, "Wrong type of arguments to *.")) << r.error;
  EXPECT_EQ(Var("n").Str(), "ab");  // a failed operator writes nothing
  r = Run("n = 2; n *= \"ab\"; return n");  // the current value is the left operand
  EXPECT_EQ(r.result.Str(), "abab");
  r = Run("b = 6; b |= 1; c = 6; c &= 3; d = 6; d ^= 3; e = 1; e /= 4; f = 1; f -= 3; return b*1000 + c*100 + d*10");
  EXPECT_EQ(r.result.real, 7000 + 200 + 50);
  EXPECT_EQ(Var("e").real, 0.25);
  EXPECT_EQ(Var("f").real, -2);
  r = Run("x += 1");
  EXPECT_TRUE(EndsWith(r.error, "Unknown variable x")) << r.error;
  SetUninitializedZero(true);
  r = Run("y += 1; return y");
  EXPECT_EQ(r.result.real, 1);
  // The value is evaluated once, also when the variable starts missing.
  r = Run("calls = 0; z += execute_string(\"calls += 1; return 2\"); return calls * 10 + z");
  // One evaluation leaves calls at 1 and z at 0 + 2, so 1 * 10 + 2; a second one would make it 22.
  EXPECT_EQ(r.result.real, 12);
}

TEST_F(StatementTest, Errors) {
  const RErrorCase cases[] = {
      {"repeat (\"a\") x = 1", "Repeat count must be a number"},
      {"while (\"a\") x = 1", "Boolean expression expected"},
      {"do x = 1 until (\"a\")", "Boolean expression expected"},
      {"if (\"a\") x = 1", "Expression expected"},
      {"for (i = 0; \"a\"; i += 1) x = 1", "Expression expected"},
      {"with (\"a\") x = 1", "Object id expected"},
      {"with (local) x = 1", "Cannot use local in with statement."},
      {"with (global) x = 1", "Cannot use global in with statement."},
      {"case 1: x = 1", "Case statement only allowed inside switch statement."},
      {"default: x = 1", "Default statement only allowed inside switch statement."},
      {"noone.x = 1", "Cannot assign to the variable"},
      {"argument_relative = 1", "Cannot assign to the variable"},
      {"x = 1 + y", "Unknown variable y"},
  };
  for (const auto& c : cases) {
    RRun r = Run(c.code);
    // These errors belong to the run, not to compilation: even a case label outside a switch must
    // compile.
    EXPECT_TRUE(r.compiled) << c.code << ": " << r.error;
    EXPECT_FALSE(r.ok) << c.code;
    EXPECT_TRUE(EndsWith(r.error, c.message)) << c.code << " -> " << r.error;
  }
}

// Compile and Execute are called directly, so the test can try to record a second text before it
// reads the first. The final clear keeps the recorded error from reaching later code.
TEST_F(StatementTest, OnlyTheFirstErrorIsRecorded) {
  CCode code("a = 1 + b\r c = d", false);
  ASSERT_TRUE(code.Compile());
  RValue r;
  EXPECT_FALSE(Execute(code, self, self, r));
  RecordCodeErrorText("second");
  EXPECT_TRUE(EndsWith(CodeErrorText(), "Unknown variable b"));
  ClearCodeError();
}

// Instances a and b both count as object 1, b through its parent; c would too but is marked
// deleted.
TEST_F(StatementTest, WithVisitsInstances) {
  CInstance* a = world.AddInstance(100001, 1);
  CInstance* b = world.AddInstance(100002, 2);
  CInstance* c = world.AddInstance(100003, 1);
  world.SetParent(2, 1);  // object 2 is a child of object 1
  world.MarkDeleted(c);

  RRun r = Run("with (all) x = 0");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(Var("x", a).real, 0);
  EXPECT_FALSE(world.VariablesOf(c)->Find(VariableId("x")));  // deleted ones are skipped

  // Visited in the order a, b: other.n becomes 1 and x 11, then 2 and 12. Inside the block other
  // is the instance that ran the with, hence n2 gets 7.
  r = Run("x = 7; n = 0; with (1) { n2 = other.x; other.n += 1; x = 10 + other.n } return n");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.result.real, 2);  // object 1 and its child object 2
  EXPECT_EQ(Var("x", a).real, 11);
  EXPECT_EQ(Var("x", b).real, 12);
  EXPECT_EQ(Var("n2", b).real, 7);

  // Relies on x being 11 in a from the program before: the first visit breaks, so n stays 1.
  r = Run("n = 0; with (1) { other.n += 1; if (x > 10) break } return n");
  EXPECT_EQ(r.result.real, 1);
  r = Run("with (100002) y = 3; with (100003) y = 4; with (123456) y = 5; return 0");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(Var("y", b).real, 3);
  EXPECT_FALSE(world.VariablesOf(c)->Find(VariableId("y")));
  r = Run("with (noone) z = 1; with (self) z = 2; return z");
  EXPECT_EQ(r.result.real, 2);
  // A break in a single-instance with leaves the enclosing loop.
  r = Run("i = 0; while (true) { i += 1; with (self) break } return i");
  // Were the break kept inside the with, while (true) would go on for ever.
  EXPECT_EQ(r.result.real, 1);
  // Locals stay visible inside with.
  r = Run("var v; v = 3; with (100001) w = v; return (100001).w");
  EXPECT_EQ(r.result.real, 3);
}

TEST_F(StatementTest, ScopesAndVariables) {
  CInstance* a = world.AddInstance(100001, 1);
  // A plain variable is element 0 of its array, and a[0,4] is the same element as a[4], so the sum
  // is 3 + 1.
  RRun r = Run("a = 3; b = a[0]; a[0,4] = 1; return b + a[4]");
  EXPECT_EQ(r.result.real, 4);
  r = Run("q[10] = 1; return q[5]");
  // Writing element 10 makes the unset lower ones readable as 0; element 11 stays out of bounds.
  EXPECT_EQ(r.result.real, 0);
  r = Run("q[10] = 1; return q[11]");
  EXPECT_TRUE(EndsWith(r.error, "Unknown variable q or array index out of bounds")) << r.error;
  r = Run("return q[-1]");
  EXPECT_TRUE(EndsWith(r.error, "Negative array index"));
  r = Run("return q[32000]");
  EXPECT_TRUE(EndsWith(r.error, "Array index >= 32000"));
  r = Run("return q[\"a\"]");
  EXPECT_TRUE(EndsWith(r.error, "Wrong type of array index"));
  // Indices held in variables or computed take the plain-number route when
  // they can and report the same errors when they cannot.
  r = Run("i = \"a\"; return q[i]");
  EXPECT_TRUE(EndsWith(r.error, "Wrong type of array index")) << r.error;
  r = Run("i = 1; return q[i - 2]");
  EXPECT_TRUE(EndsWith(r.error, "Negative array index")) << r.error;
  r = Run("i = 2; q[i * 2, i] = 7; return q[4, 2] + q[i + i, i]");
  EXPECT_EQ(r.result.real, 14);
  r = Run("s = \"a\"; while (s) x = 1");
  EXPECT_TRUE(EndsWith(r.error, "Boolean expression expected")) << r.error;
  r = Run("k = \"a\"; return k.x[1]");
  EXPECT_TRUE(EndsWith(r.error, "Wrong type of variable index"));
  r = Run("m[2] = 5; return m[1.5] + m[2.5]");
  // Both 1.5 and 2.5 round to the even index 2, so 5 is read twice.
  EXPECT_EQ(r.result.real, 10);
  // Two indices combine as row * 32000 + column: 32000 + 31999 is 63999.
  r = Run("m[1, 31999] = 8; return m[63999]");
  EXPECT_EQ(r.result.real, 8);

  r = Run("globalvar g; return g");
  EXPECT_EQ(r.result.real, 0);
  // The globalvar of the earlier program still holds, so plain g now writes the global, also from
  // inside a with.
  r = Run("g = 5; return global.g");
  EXPECT_EQ(r.result.real, 5);
  EXPECT_FALSE(world.VariablesOf(self)->Find(VariableId("g")));
  r = Run("with (100001) g = 6; return global.g");
  EXPECT_EQ(r.result.real, 6);

  // Assigning through an unknown id does nothing, while reading through one fails. The object
  // number 1 reads from its instance a, so 4 is added twice.
  r = Run("(100001).z = 4; (999999).z = 1; return (1).z + (100001).z");
  EXPECT_EQ(r.result.real, 8);
  r = Run("return (999999).z");
  EXPECT_TRUE(EndsWith(r.error, "Unknown variable z"));
  r = Run("all.speed2 = 0; return 0");
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(Var("speed2", a).real, 0);
  r = Run("return noone.z");
  EXPECT_TRUE(EndsWith(r.error, "Unknown variable z"));
}

TEST_F(StatementTest, LocalVariables) {
  // A plain name before the declaration is the instance's; after it, local.
  RRun r = Run("i = 1; if (false) { var i; } i = 2; return i");
  ASSERT_TRUE(r.ok) << r.error;
  // The var takes effect by its place in the text, although its block is not executed: i = 1 went
  // to the instance, i = 2 to the local.
  EXPECT_EQ(r.result.real, 2);
  EXPECT_EQ(Var("i").real, 1);
  r = Run("var t; return t");
  // Unlike a globalvar, which starts at 0, a local has no value until it is assigned.
  EXPECT_TRUE(EndsWith(r.error, "Unknown variable t"));
  r = Run("local.u = 2; return local.u");
  EXPECT_EQ(r.result.real, 2);
  EXPECT_FALSE(world.VariablesOf(self)->Find(VariableId("u")));
}

TEST_F(StatementTest, UninitializedZero) {
  SetUninitializedZero(true);
  RRun r = Run("return never_set + never_array[5] + global.never + local.never");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.result.real, 0);
}

TEST_F(StatementTest, StepBudgetEndsEndlessLoops) {
  SetStepBudget(10000);
  RRun r = Run("while (true) {}");
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(EndsWith(r.error, "Step budget exhausted."));
  SetStepBudget(10000);
  r = Run("do {} until false");
  EXPECT_FALSE(r.ok);
  // Back to -1 so that the limit of 10000 does not carry over into other tests.
  SetStepBudget(-1);
}
