// Programs run as byte code and on the code tree must agree on everything a
// game can see: the result, the first error and its position, the variables
// left behind, what was written to the debug output, and where a step
// budget runs out.
#include <memory>
#include <string>

#include "gamedata/script.h"
#include "gamedata/shell_records.h"
#include "script/interpreter.h"
#include "script/real_code.h"
#include "script/scripts.h"
#include "testing/code_fixture.h"

namespace {

// Control flow in every nesting the byte code lays out as jumps, statements
// that run on the tree inside compiled loops, fast paths that give way to
// the tree (strings, missing variables, failing operators, bad indices),
// and errors at every kind of statement.
const char* const kPrograms[] = {
    // statements whose fast path keeps missing, then goes to the tree at
    // once (every time, and only for a while)
    "s = \"\"; for (i = 0; i < 20; i += 1) s += \"a\"; return s + string(i)",
    "x = \"s\"; for (i = 0; i < 20; i += 1) { if (i == 10) x = 1; y = x + x; while (i < 3 && y == \"ss\") i += 1 } return y",
    // loops, break and continue
    "n = 0; for (i = 0; i < 10; i += 1) { if (i == 7) break; if (i mod 3 == 0) continue; n += i } return n * 100 + i",
    "n = 0; i = 0; while (i < 10) { i += 1; if (i mod 2) continue; n += i; if (n > 10) break } return n * 100 + i",
    "n = 0; i = 0; do { i += 1; if (i == 2) continue; if (i == 6) break; n += i } until (i > 8) return n * 100 + i",
    "n = 0; repeat (5) { n += 1; if (n == 3) continue; n += 10; if (n > 30) break } return n",
    "n = 0; repeat (3) repeat (4) { n += 1; if (n mod 4 == 2) break } return n",
    "n = 0; for (i = 0; i < 3; i += 1) for (j = 0; j < 3; j += 1) { if (j > i) break; n += 1 } return n",
    "n = 0; for (i = 0; i < 4; i += 1) { for (j = 0; j < 4; j += 1) { if (j == 1) continue; n += j } } return n",
    "for (i = 0; i < 3; i += 1) { break } return i",
    "n = 0; while (true) { n += 1; if (n > 4) { break } } return n",
    "n = 0; repeat (3) { for (break; n < 9; n += 1) {} n += 100 } return n",  // a break in a for's start
    "n = 0; for (i = 0; i < 5; i += 1) { for (j = 0; j < 2; continue) { n += 1; j += 1 } } return n + i",
    "n = 0; repeat (2.5) n += 1; repeat (-3) n += 10; repeat (\"s\") n += 100",
    "n = 0; repeat (n - 1) n += 1; return n",
    "i = 0; while (i < 3) i += 1; return i",
    "if (1) a = 1 else a = 2; if (0) b = 1 else b = 2; if (0) c = 3; return a * 100 + b * 10 + (variable_local_exists(\"c\"))",
    // every comparison in a condition, against a constant and a variable,
    // at and around the tolerance; arithmetic with a constant on either side
    "n = 0; one = 1; for (i = -1; i <= 3; i += 0.5) { if (i < 1) n += 1; if (i <= 1) n += 2; if (i > 1) n += 4;"
    " if (i >= 1) n += 8; if (i == 1) n += 16; if (i != 1) n += 32; if (i < one) n += 64; if (i <= one) n += 128;"
    " if (i > one) n += 256; if (i >= one) n += 512; if (i == one) n += 1024; if (i != one) n += 2048 } return n",
    "a = 1 + 0.00000000000001; b = 0; if (a == 1) b += 1; if (a != 1) b += 2; if (a <= 1) b += 4; if (a > 1) b += 8; return b",
    "a = 7; return (a - 2) * 100 + (2 - a) * 10 + a * 3 + (3 * a) - (a + 0.5) + (0.5 + a)",
    "i = 0; while (i * 2 - 1 < 9) i += 1; do i -= 1 until (i - 1 <= 2) return i",
    // statements on the tree inside compiled code
    "n = 0; for (i = 0; i < 6; i += 1) switch (i mod 3) { case 0: continue; case 1: n += 1; break; default: n += 10 } return n",
    "n = 0; for (i = 0; i < 4; i += 1) { with (self) { if (i == 2) break; n += 1 } n += 100 } return n",
    "n = 0; for (i = 0; i < 4; i += 1) { with (self) { if (i == 2) continue; n += 1 } n += 100 } return n",
    "n = 0; for (i = 0; i < 4; i += 1) { switch (i) { case 2: exit; } n += 1 } return n",
    "s = \"\"; for (i = 0; i < 4; i += 1) s += string(i); return s",
    "for (i = 0; i < 3; i += 1) { show_debug_message(i) } return i",
    "break; a = 1",
    "continue; a = 1",
    "a = 1; exit; a = 2",
    "a = 3; return a * 2; a = 4",
    "a = 0; { a = 1; { b = 2; ; } } return a + b",
    // fast paths that give way
    "a = 1; b = \"x\"; c = a + 1; d = b + b; e = a; a = b; return string(c) + d + a + string(e)",
    "for (i = 0; i < 12; i += 1) { if (i < 10) v = i else v = \"s\" + string(i) } return v",
    "for (i = 0; i < 12; i += 1) { if (i < 10) v[i] = i * 2 else v[i] = \"s\" } return string(v[9]) + v[11]",
    "a = 0; b = 5 / a",
    "a = 0; b = 5 div a",
    "b = 5 mod c",
    "a[3] = 2; b = a[4]",
    "a[3] = 2; a[-1] = 1",
    "a[2, 3] = 4; a[2, 3] += 1; a[2, 3] -= 0.5; a[2, 3] *= 4; a[2, 3] /= 2; return a[2, 3]",
    "a[2] = \"x\"; a[2] += 1",
    "a = 2; a /= 0",
    "x += 1",
    "argument0 = 4; argument1 = argument0 * 2; argument0 += 1; return argument0 * 100 + argument1",
    "global.g = 2; global.g += 3; other.o = global.g * 2; self.s = other.o + 1; return self.s",
    "globalvar gv; gv = 4; gv += 1; return global.gv",
    "gu = 1; for (i = 0; i < 2; i += 1) { if (i == 1) globalvar gu, gw; gu += 10; gw = i }"
    " return string(gu) + \",\" + string(self.gu) + \",\" + string(global.gw)",
    "var l; l = 2; l += 3; l[2] = l * 2; return l[2] + l",
    "var l; l += 1",
    "var l; return l[1]",
    "if (\"s\") a = 1",
    "while (\"s\") a = 1",
    "do a = 1 until (\"s\")",
    "for (i = 0; \"s\"; i += 1) a = 1",
    "i = 0; while (i < 40) { i += 1; a = i; if (i > 20) a = \"s\" } return a + string(i)",
    "var i, n; n = 3; for (i = 0; i < n; i += 1) { if (i == 1) n = \"s\" } return i",
    "var i, n; n = 3; for (i = 0; i < n; i += 1) { if (i == 1) i = \"s\" } return i",
    // built-in functions of one real run by the byte code itself, and where
    // they give way
    "a = 4; b = sqrt(a) + sqr(a) + abs(-a) + floor(2.5) + ceil(2.5) + round(2.5) + round(3.5); return b + sin(0) + cos(0)",
    "a = -4; b = sqrt(a); return b",
    "a = \"s\"; b = sqrt(a); return b",
    "for (i = 0; i < 3; i += 1) { a[i] = sqrt(i - 1) } return a[2]",
    "var t; t = 2; return sqrt(t) * tan(t)",
    "return sqrt(9)",
    "return sqrt(-9)",
    "for (i = 0; i < 3; i += 1) for (break; i < 9; i += 1) {} return i",
    // a statement with too deep a stack for the fast path
    "a = 1; b = a+(a+(a+(a+(a+(a+(a+(a+(a+(a+(a+(a+(a+(a+(a+(a+(a+(a+(a+(a+(a+(a+(a+(a+(a+(a+(a+(a+(a+(a+(a+(a+(a+(a+(a)))))))))))))))))))))))))))))))))); return b",
    // more repeats nested than the byte code keeps counters for
    "n = 0; repeat (1) repeat (1) repeat (1) repeat (1) repeat (1) repeat (1) repeat (1) repeat (1) repeat (1) repeat (1)"
    " repeat (1) repeat (1) repeat (1) repeat (1) repeat (1) repeat (1) repeat (1) repeat (2) { n += 1; if (n == 1) continue; break } return n",
};

// Whether an operation leaves a value on top of the stack (pushes one or
// replaces the top); such an operation names the node of that value.
bool LeavesAValue(uint8_t op) {
  if (op == ROP_BUILTIN || op == ROP_SCOPED || op == ROP_SCOPED_ELEMENT) return true;
  if (op >= ROP_END && op <= ROP_SLOW_RETURN) return op == ROP_CALL_REAL;
  if (op >= ROP_UNLESS_LESS && op <= ROP_UNLESS_NOT_EQUAL_K) return false;
  if (op >= ROP_UNLESS_LESS_L && op <= ROP_UNLESS_NOT_EQUAL_LK) return false;
  return op < ROP_INC_LOCAL;
}

struct ROutcome {
  RRun run;
  std::string variables;  // self's variables, in order
  std::string output;     // the debug messages written
};

}  // namespace

class ProgramByteCodeTest : public CodeTest {
 protected:
  void TearDown() override {
    SetProgramByteCode(true);
    CodeTest::TearDown();
  }

  ROutcome RunWith(const std::string& text, bool byteCode, int64_t budget = -1) {
    InitGlobals();
    CSimpleWorld::Get(self)->vars.Clear();
    SetProgramByteCode(byteCode);
    SetStepBudget(budget);
    ROutcome o;
    testing::internal::CaptureStdout();
    o.run = Run(text);
    o.output = testing::internal::GetCapturedStdout();
    SetStepBudget(-1);
    const CVariableList& vars = *world.VariablesOf(self);
    for (size_t i = 0; i < vars.Count(); ++i) {
      const RVariable& v = vars.At(i);
      o.variables += VariableName(v.id) + "=" + (v.value.IsReal() ? std::to_string(v.value.real) : v.value.Str()) + ";";
    }
    return o;
  }

  void ExpectSame(const std::string& text, int64_t budget = -1) {
    const ROutcome tree = RunWith(text, false, budget);
    const ROutcome byteCode = RunWith(text, true, budget);
    ASSERT_TRUE(tree.run.compiled) << text << ": " << tree.run.error;
    EXPECT_EQ(byteCode.run.ok, tree.run.ok) << text;
    EXPECT_EQ(byteCode.run.error, tree.run.error) << text;
    EXPECT_EQ(byteCode.run.result.Kind(), tree.run.result.Kind()) << text;
    EXPECT_EQ(byteCode.run.result.real, tree.run.result.real) << text;
    EXPECT_EQ(byteCode.run.result.Str(), tree.run.result.Str()) << text;
    EXPECT_EQ(byteCode.variables, tree.variables) << text;
    EXPECT_EQ(byteCode.output, tree.output) << text;
  }
};

TEST_F(ProgramByteCodeTest, AgreesWithTheTreeOnEveryProgram) {
  for (const char* program : kPrograms) ExpectSame(program);
}

TEST_F(ProgramByteCodeTest, AgreesWithTheTreeWhenMissingValuesReadAsZero) {
  SetUninitializedZero(true);
  for (const char* program : {"x += 1; y[3] += 2; var l; l += 4; return x + y[3] + l", "a[5] = b[2] + c; return a[5]",
                              "var i, n; for (n = 0; i < 3; i += 1) n += 1; return n * 10 + i",
                              "var i, n; for (i = 0; i < n + 1; i += 1) {} return i"})
    ExpectSame(program);
}

// The operations fused with reads of locals, of elements at a local index
// and with stores, each with operands that take its fast path and operands
// that make it give way: a string, a missing variable, a zero divisor, an
// index out of range, a fraction, a missing element.
TEST_F(ProgramByteCodeTest, FusedOperationsAgreeWithTheTreeForEveryOperand) {
  const char* const forms[] = {
      "r = x + y; r = x - y; r = r * x; r = 10 / y; r = r * y + x",
      "r = 2 * x + y * 3; r = x - y * 2; r = x * (y + 0); r = x / (y * 1); r += x / y",
      "r = (x < y) + (x <= y) * 2 + (x > y) * 4 + (x >= y) * 8 + (x == y) * 16 + (x != y) * 32",
      "if (x < y) r += 1; if (x <= y) r += 2; if (x > y) r += 4; if (x >= y) r += 8; if (x == y) r += 16;"
      " if (x != y) r += 32",
      "if (x + 0 < y) r += 1; if (x * 1 <= y) r += 2; if (x - 0 > y) r += 4; if (x + 0 >= y) r += 8;"
      " if (x * 1 == y) r += 16; if (x * 1 != y) r += 32",
      "if (x < 2) r += 1; if (x <= 2) r += 2; if (x > 2) r += 4; if (x >= 2) r += 8; if (x == 2) r += 16;"
      " if (x != 2) r += 32",
      "while (x < y) { x += 1; r += 1 } do { y = y - 1; r += 10 } until (y <= x)",
      "x += 1; y = y - 0.5; r = x + 1; x -= 2",
      "r = v[x]; r += y + v[x]; r = r - v[x] * 2; r = r * (w[x] + 1); r = v[x] - 1; r = y - v[x]; r = r * w[x]",
      "v[x] = y; w[x] = y + 1; v[x] += y; w[x] *= 2; r = v[x] * w[x]",
      "r = v[x] + w[y]; v[y] = v[x]; w[x] = r",
      "r = x mod 3 + (y + 4) mod 2 + x div y",
      "r = 4; r = x; y = r; r = y + x; r = r - y; r = r * x; r = r / y",
      "r = 1 + v[x]; r = r - v[x]; r = r * w[x]; v[x] = r + y; w[x] = r - y; v[x] = v[x] * y; w[y] = v[x]",
      "r = (y - v[x]) * 2; r = r * w[x] + 1; v[x] = r + y * 2; w[x] = r - y * 2; v[x] = v[x] * (y + 1)",
      "for (r = x; r < 5; r += 1) v[2] += r; for (r = 0; r < y; r = r + 2) w[2] += r",
      "r = y mod 0",
      "r = x div 3 + (y - 9) div 2; v[x div 1] = y div 0.5",
      "r = y div 0",
  };
  // The values of x and y (nothing: never set).
  const char* const operands[][2] = {
      {"1", "2"}, {"2", "2"}, {"2", "1"}, {"1.5", "2"}, {"\"s\"", "2"}, {"1", "\"s\""}, {"", "2"},
      {"1", ""},  {"1", "0"}, {"-1", "1"}, {"40000", "1"}, {"9", "1"},   {"2", "1 + 0.00000000000001"},
  };
  bool seen[ROP_COUNT] = {};
  for (bool zero : {false, true}) {
    SetUninitializedZero(zero);
    for (const char* form : forms)
      for (const auto& xy : operands) {
        std::string text = "var x, y, r, v; r = 0; v[1] = 5; v[2] = 7; w[1] = 3; w[2] = 4; ";
        if (*xy[0]) text += std::string("x = ") + xy[0] + "; ";
        if (*xy[1]) text += std::string("y = ") + xy[1] + "; ";
        text += std::string("repeat (2) { ") + form +
                " } return string(r) + \",\" + string(v[1]) + \",\" + string(v[2]) + \",\" + string(x)";
        ExpectSame(text);
        CCode code(text, false);
        ASSERT_TRUE(code.Compile() && code.Program()) << text;
        for (const RRealOp& op : code.Program()->ops) {
          seen[op.op] = true;
          if (LeavesAValue(op.op)) { EXPECT_NE(op.node, nullptr) << text << ": operation " << int(op.op); }
        }
      }
  }
  // Every fused operation was made, so each met every operand above.
  for (int op = ROP_MOD_K; op < ROP_BUILTIN; ++op)
    EXPECT_TRUE(seen[op]) << "operation " << op << " never made";
}

// A built-in variable that holds whatever is written to it, one that only
// reads, and one whose read fails (as an instance field does without an
// instance).
RValue gHeld;
bool ReadHeld(CInstance*, int32_t, RValue& v) {
  v = gHeld;
  return true;
}
bool WriteHeld(CInstance*, int32_t, const RValue& v) {
  gHeld = v;
  return true;
}
bool ReadSeven(CInstance*, int32_t, RValue& v) {
  v = 7.0;
  return true;
}
bool ReadNothing(CInstance*, int32_t, RValue&) { return false; }
// An array built-in of 10 elements; others cannot be read or written.
RValue gSlots[10];
bool ReadSlot(CInstance*, int32_t k, RValue& v) {
  if (k < 0 || k >= 10) return false;
  v = gSlots[k];
  return true;
}
bool WriteSlot(CInstance*, int32_t k, const RValue& v) {
  if (k < 0 || k >= 10) return false;
  gSlots[k] = v;
  return true;
}

// Reads and stores of built-in variables, which the byte code makes
// through their handlers, and of variables by an object, an instance id,
// all or noone, with values that take the fast path and values that give
// way to the tree.
TEST_F(ProgramByteCodeTest, BuiltinAndScopedVariablesAgreeWithTheTree) {
  world.AddInstance(100001, 1);
  world.MarkDeleted(world.AddInstance(100002, 1));
  world.AddInstance(100003, 1);
  RegisterBuiltinVariable("held", &ReadHeld, &WriteHeld, true);
  RegisterBuiltinVariable("seven", &ReadSeven, nullptr, false);
  RegisterBuiltinVariable("nothing", &ReadNothing, &WriteHeld, true);
  RegisterBuiltinVariable("slots", &ReadSlot, &WriteSlot, true);
  const char* const programs[] = {
      "held = 3; held += 2; held *= seven; r = held - 1; if (held > 30) r += 100; return r",
      "held = 0; for (i = 0; i < 12; i += 1) { if (i == 10) held = \"s\" else held += i } return held",
      "held = \"s\"; r = held + \"t\"; return r",
      "held = \"s\"; held += 1",
      "held = 1; seven = 2",
      "held = 1; seven += 2",
      "held = 1; r = nothing + 1",
      "held = 1; nothing = 5; return held",
      "held = 2; self.held = other.held * 3; other.held += self.held; return held",
      "held = 2; global.held = 5; return held",
      "held = sqrt(16) + string_length(\"ab\"); return held",
      "held = 1; r = string_length(\"ab\") + nothing",
      "held = 1; held += string_length(\"abc\"); return held",
      "held = 1; while (held < seven) held += 1; do held -= 2 until (held < seven - 5) return held",
      "held = 1; (1).held = 4; r = (100001).held + all.seven; (100003).held += 2; return r * 100 + held",
      "held = 1; noone.held = 4",
      "held = 1; r = noone.seven",
      "with (all) v = 2; r = (1).v + 1; (1).v += 3; (100003).v *= r; return string(r) + string((1).v) +"
      " string((100003).v) + string(v)",
      "(1).v = 5; all.w = (1).v * 2; (2).v = 1; return (100003).w + all.v",
      "r = (2).v",
      "r = (100002).v",
      "(1).v = \"s\"; r = (1).v + \"t\"; (1).v += 1",
      "noone.v = 3",
      "r = 4; r = (1).v + noone.v",
      "for (i = 0; i < 12; i += 1) { if (i == 10) (1).v = \"s\" else (1).v = i; r = (1).v } return r",
      "for (i = 0; i < 10; i += 1) slots[i] = i * 2; slots[3] += 1; slots[4] *= slots[3]; r = slots[4] - 1;"
      " self.slots[5] = other.slots[4] + 1; return r * 100 + slots[5]",
      "slots[2] = 1; slots[12] = 3",
      "slots[2] = 1; r = slots[12]",
      "slots[2] = 1; r = slots[-1]",
      "slots[2] = 1; slots[0, 2] = 3; return slots[0, 2] + slots[2]",
      "slots[2] = \"s\"; r = slots[2] + \"t\"; slots[2] += 1",
      "slots[1] = 0; slots[1] += string_length(\"ab\"); slots[string_length(\"abc\")] = slots[1] + 1; return slots[3]",
      "(1).v[2] = 4; r = (1).v[2] + (100003).v[2]; all.w[1, 2] = r; (1).w[1, 2] += 1; return (100001).w[1, 2]",
      "(1).v[2] = 4; r = (2).v[2]",
      "(1).v[2] = 4; r = (1).v[3]",
      "noone.v[1] = 2",
      "r = 0; (1).v[0] = 1; for (i = 0; i < 12; i += 1) { if (i == 10) (1).v[i] = \"s\" else (1).v[i] = i;"
      " r += (1).v[i - 1 + 1] } return r",
  };
  bool seen[ROP_COUNT] = {};
  for (bool zero : {false, true}) {
    SetUninitializedZero(zero);
    for (const char* program : programs) {
      ExpectSame(program);
      CCode code(program, false);
      ASSERT_TRUE(code.Compile() && code.Program()) << program;
      for (const RRealOp& op : code.Program()->ops) {
        seen[op.op] = true;
        if (op.op == ROP_BUILTIN || op.op == ROP_SCOPED || op.op == ROP_SET_SCOPED || op.op == ROP_SCOPED_ELEMENT ||
            op.op == ROP_SET_SCOPED_ELEMENT) {
          EXPECT_NE(op.node, nullptr) << program;
        }
      }
    }
  }
  for (int op : {ROP_BUILTIN, ROP_SET_BUILTIN, ROP_SCOPED, ROP_SET_SCOPED, ROP_SCOPED_ELEMENT, ROP_SET_SCOPED_ELEMENT})
    EXPECT_TRUE(seen[op]) << "operation " << op << " never made";
}

// With statements over one instance and over several, with break and
// continue (which a with of one instance passes on to the loop around it),
// exit and return inside, nesting deeper than the byte code keeps withs
// for, and every target that fails.
TEST_F(ProgramByteCodeTest, WithStatementsAgreeWithTheTree) {
  world.AddInstance(100001, 1);
  world.MarkDeleted(world.AddInstance(100002, 1));
  world.AddInstance(100003, 1);
  world.AddInstance(100004, 2);
  const char* const programs[] = {
      "global.n = 0; with (all) { global.n += 1; k = global.n * 10 } return global.n * 1000 + (100003).k + k",
      "global.n = 0; with (1) { other.m = 5; global.n += 1 } with (2) global.n += 10; with (7) global.n += 100;"
      " return global.n + m",
      "global.n = 0; with (all) { global.n += 1; if (global.n == 2) break; global.n += 10 } return global.n",
      "global.n = 0; with (all) { global.n += 1; if (global.n < 3) continue; global.n += 10 } return global.n",
      "i = 0; while (i < 5) { i += 1; with (self) break } return i",
      "for (i = 0; i < 5; i += 1) { with (100001) { if (i == 2) break } } return i",
      "for (i = 0; i < 5; i += 1) { with (100001) { continue; } i += 10 } return i",
      "global.n = 0; repeat (3) { with (all) { global.n += 1; break } } return global.n",
      "global.n = 0; repeat (3) { with (other) { global.n += 1; break } } return global.n",
      "with (self) { a = 1; break; a = 2 } a = 3",
      "with (all) { a = 1; break; a = 2 } a = 3; return a",
      "with (self) { continue; a = 1 } a = 2; return a",
      "with (all) { a = 4; exit } a = 1",
      "with (all) return 5",
      "with (100003) return \"in\" + string(other.id2); return 0",
      "global.n = 0; with (all) with (all) global.n += 1; return global.n",
      "global.n = 0; with (all) with (all) with (all) with (all) with (all) { global.n += 1; if (global.n mod 50 == 0)"
      " break } return global.n",
      "global.n = 0; with (all) with (all) with (all) with (all) with (1) with (self) { global.n += 1; break }"
      " return global.n",
      "q = 5; with (1) { w = other.q; s = \"a\" + string(w) } return (100001).s + (100003).s",
      "with (\"s\") a = 1",
      "with (local) a = 1",
      "with (global) a = 1",
      "with (noone) a = 1; with (100002) a = 2; with (999999) a = 3; return 4",
      "with (undefined_name) a = 1",
      "with (all) b = undefined_name",
      "with (1) { with (other) z = 3 } return z",
  };
  for (const char* program : programs) ExpectSame(program);
  for (int64_t budget : {1, 2, 3, 5, 8, 13, 57, 100})
    ExpectSame("global.n = 0; while (true) { with (all) { global.n += 1; with (self) { if (global.n > 3) break } } }",
               budget);
}

// Switch statements: strings and reals, fall-through, a default before the
// matching case, labels that are expressions (with effects and errors),
// break and continue, and switches inside withs and loops.
TEST_F(ProgramByteCodeTest, SwitchStatementsAgreeWithTheTree) {
  world.AddInstance(100001, 1);
  const char* const programs[] = {
      "r = \"\"; for (i = 0; i < 5; i += 1) switch (i) { case 1: r += \"a\"; case 2: r += \"b\"; break;"
      " case 3: r += \"c\"; continue; default: r += \"d\" } return r",
      "r = 0; switch (\"b\") { case \"a\": r = 1; break; case \"b\": r = 2; case 3: r += 10 } return r",
      "r = 0; switch (2) { default: r = 1; break; case 2: r = 2 } return r",
      "r = 0; switch (\"\") { case 0: r = 1; break; case \"\": r = 2 } return r",
      "r = 0; switch (1) { case 1.0000001: r = 1; break; case 1: r = 2 } return r",
      "r = 0; switch (5) { case 1: r = 1 } switch (5) {} return r",
      "r = 0; k = 0; switch (3) { case string_length(\"ab\") + 0 * k: r = 1; break; case k + 3: r = 2; } return r",
      "r = 0; switch (3) { case 1: r = 1; case undefined_name: r = 2; case 3: r = 3 } return r",
      "switch (undefined_name) { case 1: r = 1 }",
      "r = 0; switch (2) { case 2: r = 1; exit; r = 2 } r = 3",
      "switch (2) { case 2: return \"two\"; case 3: return 3 } return 0",
      "switch (1) { case 1: a = 1; continue; a = 2 } a = 3",
      "switch (1) { case 1: a = 1; break; a = 2 } a += 3; return a",
      "global.n = 0; with (all) switch (global.n) { case 0: global.n += 1; break; default: global.n += 10 }"
      " return global.n",
      "r = 0; for (i = 0; i < 3; i += 1) switch (i) { case 1: with (self) break; r += 100; default: r += 1 } return r",
      "r = 0; i = 0; while (i < 4) { i += 1; switch (i mod 2) { case 0: continue; } r += i } return r",
      "r = 0; switch (1) { case 1: switch (2) { case 2: r += 1; break; } r += 10; break; } return r",
  };
  for (const char* program : programs) ExpectSame(program);
  for (int64_t budget : {1, 2, 3, 5, 8, 13, 57})
    ExpectSame("n = 0; while (true) { switch (n mod 3) { case 0: n += 1; case 1: n += 2; break; default: n += 1 } }",
               budget);
}

// The budget runs out at the same statement, whatever the program's shape.
TEST_F(ProgramByteCodeTest, AStepBudgetRunsOutAtTheSameStatement) {
  const char* const programs[] = {
      "n = 0; while (true) { n += 1; if (n > 3) { m = n } }",
      "n = 0; for (i = 0; true; i += 1) { repeat (3) { n += 1 } ; var v; }",
      "n = 0; do { n += 1; s = string(n) } until (false)",
      "for (s = \"a\"; string_length(s) < 50; s += \"b\") { if (s == \"ab\") for (t = 1; t < 3; t += 1) return sqrt(t) }",
      "for (s = \"a\"; true; s += \"b\") { x = sqrt(string_length(s)) + abs(-1) }",
      "var i; i = 0; do { s = string(i); if (true) { i += 1 } { return i * 2 } } until (i > 50)",
  };
  for (const char* program : programs)
    for (int64_t budget : {1, 2, 3, 5, 8, 13, 57, 100})
      ExpectSame(program, budget);
}

// Calls run by the byte code have effects, so a statement that misses after
// one is handed to the tree with what was computed: no call is made twice,
// no variable read again, and what the tree leaves in the result when a
// call fails is the same.
class ProgramCallsTest : public ProgramByteCodeTest {
 protected:
  void SetUp() override {
    ProgramByteCodeTest::SetUp();
    SetScripts(&scripts);
    const char* const kScripts[][2] = {
        {"num", "return argument0 * 2"},
        {"str", "return \"s\" + string(argument0)"},
        {"either", "if (argument0 > 2) return \"big\"; return argument0"},
        {"bump", "global.count += 1; return global.count"},
        {"tick", "ticks += 1; return ticks"},
        {"fail", "return undefined_variable"},
        {"set_a", "a = argument0; return 1"},
        {"set_l", "l = 5; return 7"},
        {"swap_args", "argument0 = 99; return argument0"},
        {"early", "if (argument0) exit; return 3"},
        {"fib", "if (argument0 < 2) return argument0; return fib(argument0 - 1) + fib(argument0 - 2)"},
        // locals: read before the write on request, an array and a string
        // among them; the same two ids in the other order; one per level
        {"loc", "var t, u; if (argument0) { u = 1; return t } t = argument0 + 1; u[2] = t; u[3] = \"s\"; return t + u[2]"},
        {"loc2", "var u, t; t = 3; return t"},
        {"deep", "var d; d = argument0; if (d > 0) deep(d - 1); return d"},
    };
    for (const auto& script : kScripts) {
      auto s = std::make_unique<CScript>();
      s->source = script[1];
      scripts.Add(std::move(s), script[0]);
    }
    ASSERT_TRUE(CompileScripts());
  }
  void TearDown() override {
    SetScripts(nullptr);
    ProgramByteCodeTest::TearDown();
  }
  ResourceList<CScript> scripts;
};

TEST_F(ProgramCallsTest, AgreesWithTheTree) {
  const char* const programs[] = {
      "global.count = 0; x = bump() + bump() * 2; return x * 100 + global.count",
      "global.count = 0; x = num(3) + str(bump()); return x",
      "ticks = 0; x = str(tick()) + str(tick()); return x + string(ticks)",
      "ticks = 0; x = tick() + str(tick())",
      "ticks = 0; s = \"q\"; if (tick() + num(s)) x = 1",
      "x = str(1) + str(2); y = 3 * str(4); return x + y",
      "global.count = 0; b = \"t\"; x = bump() + b",
      "global.count = 0; s = \"q\"; x = num(bump()) + num(s)",
      "a = 1; x = a + set_a(5) + a; return x * 10 + a",
      "a = 1; a[set_a(2)] = a + set_a(3); return a[1] * 100 + a",
      "var l; l = 1; g[l] = set_l(l); return string(g[1]) + string(l)",
      "var l; g[l] = set_l(2)",
      "var l; l = \"s\"; x = num(1) + l",
      "var l, m; l = 3; m = num(l) * l + num(m)",
      "var i; for (i = 0; i < num(3); i += 1) g[i] = num(i) - i; return g[2] + i",
      "global.count = 0; n = 0; while (bump() < 5) n += 1; return n * 100 + global.count",
      "global.count = 0; do n = bump() until (either(n) == \"big\") return n",
      "if (either(1)) a = 1; if (either(5)) b = 1",
      "global.count = 0; bump(); bump(); str(3); return global.count",
      "str(3)",
      "global.count = 0; for (i = 0; i < 3; bump()) i += 1; return global.count",
      "x = swap_args(1) + swap_args(2) * 1000 + early(1) + early(0) * 10; return x",
      "g[bump(), bump()] = 3; return g[1, 2]",
      "return fib(12) + min(num(2), 7) + max(1, abs(-3))",
      "for (i = 0; i < 12; i += 1) v = either(i mod 5); return v",
      "show_debug_message(num(2) + 1); return string(num(4))",
      // what a failing call leaves in the result of a return
      "x = 7; return num(1) + fail()",
      "x = 7; return fail() + 1",
      "x = 7; return -fail()",
      "x = 7; return num(1) * (2 + fail())",
      "x = 7; return num(num(fail()))",
      "x = 7; return (x + 1) + num(g[fail()])",
      "x = 7; y = num(fail())",
      "x = 7; if (num(fail())) x = 8",
  };
  for (const char* program : programs) ExpectSame(program);
}

// Every run of a script has its own locals, absent until written, however
// often the same lists are taken again and whichever code took them last.
TEST_F(ProgramCallsTest, LocalsStartAbsentInEveryRun) {
  const struct {
    const char* program;
    double result;  // -1: the run fails on the unknown local
  } cases[] = {
      {"return loc(0) + loc(0)", 4},
      {"x = loc(0); return loc(1)", -1},
      {"return loc(0) + loc2() + loc(0) + loc2() + loc(0)", 12},
      {"return deep(3) * 10 + deep(0)", 30},
      {"var t; t = loc(0) + loc2(); return t + loc(0)", 7},
  };
  for (bool byteCode : {true, false})
    for (const auto& c : cases) {
      const ROutcome o = RunWith(c.program, byteCode);
      if (c.result < 0) {
        EXPECT_FALSE(o.run.ok) << c.program;
        EXPECT_NE(o.run.error.find("Unknown variable t"), std::string::npos) << c.program << ": " << o.run.error;
      } else {
        EXPECT_TRUE(o.run.ok) << c.program << ": " << o.run.error;
        EXPECT_EQ(o.run.result.real, c.result) << c.program << (byteCode ? " (byte code)" : " (tree)");
      }
      ExpectSame(c.program);
    }
}

// Runs nest, so the lists of locals come back in the reverse order of their
// taking; one given back early must still never be handed to two runs.
TEST(LocalsStackTest, AListGivenBackEarlyIsNotShared) {
  auto outer = std::make_unique<RCodeContext>();
  auto inner = std::make_unique<RCodeContext>();
  outer->Locals().SetValue(kFirstUserVariable, 0, RValue(1.0));
  inner->Locals().SetValue(kFirstUserVariable + 1, 0, RValue(2.0));
  outer.reset();
  RCodeContext next;
  EXPECT_NE(&next.Locals(), inner->locals);
  EXPECT_EQ(next.Locals().Find(kFirstUserVariable), nullptr);  // given back emptied
  ASSERT_NE(inner->locals->Find(kFirstUserVariable + 1), nullptr);
  EXPECT_EQ(inner->locals->Find(kFirstUserVariable + 1)->value.real, 2.0);
}

TEST_F(ProgramCallsTest, AStepBudgetRunsOutAtTheSameCall) {
  const char* const programs[] = {
      "for (i = 0; true; i += 1) { x = num(i) + num(num(i)) }",
      "for (i = 0; true; i += 1) { if (num(i) > num(fib(3))) bump() }",
      "global.count = 0; while (true) return str(bump()) + num(bump())",
      "x = 7; while (true) return num(1) + num(2)",
      "x = 7; while (true) return 5 + num(num(2))",
  };
  for (const char* program : programs)
    for (int64_t budget : {1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 57}) {
      ExpectSame(program, budget);
      // The scripts' code, shared by the runs, is set up apart for runs
      // without a budget: alternate.
      ExpectSame("global.count = 0; return num(fib(5)) + bump() + num(bump())");
    }
}
