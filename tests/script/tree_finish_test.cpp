// Variable references whose scope is known when the code is compiled take
// shortcuts to storage; the same references through a scope held in a
// variable take the general route. Both must agree on values, on errors
// and on the positions of errors.
#include <algorithm>

#include "script/interpreter.h"
#include "testing/code_fixture.h"

namespace {

// A scope written two ways of the same length: as the compiler sees it
// (plain, self., other., global.) and through a variable set beforehand.
struct RScopeForm {
  const char* fixed;
  const char* general;
  const char* setup;  // sets the variable of the general form; run by both
};

// Programs with @ where the scope prefix goes.
const char* const kPrograms[] = {
    "@a[2] = 5; @a[2] += 1; @a[1, 3] = \"s\"; @a[1, 3] += \"t\"; return @a[2] * 10 + string_length(@a[1, 3])",
    "@a[0] = 4; return @a",
    "@a = 4; return @a[0] * 2",
    "@a = 1; return @a[5]",
    "@a[1] = 1; return @a[1, 0]",
    "@a[2, 3] = 6; return @a[2, 3] + @a[1, 2]",
    "return @b[1]",
    "@a[-1] = 2",
    "return @a[32000]",
    "@a[31999] = 2; return @a[31999.4]",
    "@a[\"x\"] = 1",
    "z = 0; @a[\"x\"] = 1 / z",  // the index is checked before the value is evaluated
    "z = 0; @a[z] = 1 / z",
    "@a[1] = 2; @a[1] /= 0; return @a[1]",
    "@a[1] = 2; z = 0; @a[1] /= z",
    "@a[3] += 1; return @a[3]",
    "@a[1] = \"ab\"; @a[1] *= 2",
    "@a[1] = 2; @a[1] *= \"ab\"; return @a[1]",
    "@a[1] = 3; @a[@a[1]] = @a[1] + 1; return @a[3] * 10 + @a[1]",
    "@a[1] = \"ab\"; @a[2] = \"ab\"; return (@a[1] == @a[2]) * 10 + (@a[1] != \"ac\")",
    "@a[1] = \"ab\"; return @a[1] == 1",
    "@v = 2; @v += @v; @w = @v * 3; return @w",
    "@v += 1; return @v",
    "@v = \"x\"; @v += @v; return @v",
    "for (@i = 0; @i < 4; @i += 1) @a[@i] = @i * @i; return @a[3] + @a[2]",
    // Arithmetic over reads only, which runs as real byte code on the fixed
    // forms: every operator, and every way the quick attempt gives way to
    // the full evaluation (a string, a missing value, a failing operator, a
    // bad index).
    "@a[1] = 7; @a[2, 1] = 3; @v = 2; return -@a[1] * @v + @a[2, 1] div @v - @a[1] mod (@v + 1) + !(@v < 2)"
    " + (@a[1] >= 7) * 2 + (@v <= 2) * 4 + (@v == 2) * 8 + (@v != 2) * 16 + (@v > 2) * 32 + @v / 4",
    // (Errors of an operator lie at its right operand, which starts with the
    // prefix unless it is a sub-expression with a constant first.)
    "@v = 1; @w = 5; return @w / (1 - @v)",
    "@v = 1; @w = 5; return @w mod (1 - @v) + 1",
    "@v = 100000000000; @w = 0.000000001; return @v div @w - 1 + @v mod @w",
    "@v = \"s\"; @w = 1; return @w + @v * 2",
    "@v = 2; return @v * @b + 1",
    "@a[1] = 2; @a[2] = 5; @v = 1; return @a[@v + 0.4] * 10 + @a[@v + 0.6] - @a[@v, @v - 1]",
    "@v = 1; @a[0] = 1; return @a[@v - 2] + 1",
    "@v = 31999; @a[31999] = 1; return @a[@v] + @a[@v + 1] + 1",
    "@v = 1; @a[1] = \"s\"; return @a[@v] * 2 + 1",
    "@v = 1; @a[1] = 3; return -(@a[@v, @a[@v] - 3] + @v) < -@v * 3",
    // Element reads alone (an assignment's value, a condition), real or not.
    "@v = 1; @a[1] = 3; @w = @a[@v]; if (@a[@v - 1 + 1]) @w += 1; return @w",
    "@v = 1; @a[1] = \"s\"; @w = @a[@v]; return @w + @a[1]",
    "@v = 1; @a[1] = \"s\"; if (@a[@v]) @w = 1",
    "@v = 2; @a[1] = 3; @w = @a[@v]",
    "@a[1] = 3; @w = @a[@b]",
    "@w = \"\"; for (@i = 0; @i < 12; @i += 1) @a[@i] = chr(65 + @i); for (@i = 0; @i < 12; @i += 1) @w = @a[@i]"
    " + @w; @a[3] = 1; return @w + string(@a[@i - 9])",
    // Compound assignments whose value is arithmetic or an element read.
    "@v = 2; @a[1] = 3; @v += @a[1] * 2; @v -= @a[@v - 7]; @a[1] *= @v - 1; return @v * 100 + @a[1]",
    "@v = 1; @a[2] = \"s\"; @w = \"t\"; @w += @a[@v + 1]; @a[1] = @w; @a[1] += @a[2]; return @a[1]",
    "@v = 1; @a[2] = \"s\"; @v += @a[@v + 1]",
    "@v = 1; @v += @a[@v + 1]",
    "@v = 1; @a[1] = 2; @a[1] /= @v - 1",
};

// The same for built-in variables: argument (an array of the argument
// slots) and the read-only argument_relative.
const char* const kBuiltinPrograms[] = {
    "@argument = 3; @argument += 2; return @argument * (@argument > 4) + (@argument_relative < 1)",
    "@argument = \"s\"; return @argument + @argument",
    "@argument = \"s\"; return @argument * 2",
    "return @argument_relative mod 2 + @argument[1]",
    "@argument1 = 3; return @argument1 * 2 - (@argument1 > 2) + @argument2 / 4",
};
// Assignments that fail, reported where the target starts: compared only
// between forms whose targets start at the same place.
const char* const kBuiltinAssignmentErrors[] = {"@argument_relative = 1", "@argument_relative += 1"};

std::string ErrorTail(const std::string& error) {
  size_t at = error.rfind("\rat position ");
  return at == std::string::npos ? error : error.substr(at);
}

}  // namespace

class FastPathTest : public CodeTest {
 protected:
  RRun Fresh(const std::string& text) {
    InitGlobals();
    CSimpleWorld::Get(self)->vars.Clear();
    return Run(text);
  }

  template <size_t N>
  void Compare(const RScopeForm& form, const char* const (&programs)[N]) {
    for (const char* program : programs) {
      std::string fixed = form.setup, general = form.setup;
      for (const char* c = program; *c; ++c) {
        fixed += *c == '@' ? std::string(form.fixed) : std::string(1, *c);
        general += *c == '@' ? std::string(form.general) : std::string(1, *c);
      }
      ASSERT_EQ(fixed.size(), general.size());
      RRun a = Fresh(fixed);
      RRun b = Fresh(general);
      ASSERT_TRUE(a.compiled && b.compiled) << fixed << ": " << a.error << b.error;
      EXPECT_EQ(a.ok, b.ok) << fixed << ": " << a.error << " | " << b.error;
      EXPECT_EQ(ErrorTail(a.error), ErrorTail(b.error)) << fixed;
      EXPECT_EQ(a.result.Kind(), b.result.Kind()) << fixed;
      EXPECT_EQ(a.result.real, b.result.real) << fixed;
      EXPECT_EQ(a.result.Str(), b.result.Str()) << fixed;
    }
  }
};

TEST_F(FastPathTest, FixedScopesMatchScopesHeldInVariables) {
  const RScopeForm forms[] = {
      {"  ", "u.", "u = -6; "},
      {"self.", "selv.", "selv = -1; "},
      {"other.", "othex.", "othex = -2; "},
      {"global.", "globax.", "globax = -5; "},
      {"  ", "l.", "var a, b, i, v, w; l = -7; "},
      {"  ", "u.", "globalvar a, v; u = -6; "},
  };
  for (bool zero : {false, true}) {
    SetUninitializedZero(zero);
    for (const RScopeForm& form : forms) {
      SCOPED_TRACE(std::string(form.fixed) + "|" + form.setup + (zero ? " missing reads 0" : ""));
      Compare(form, kPrograms);
    }
  }
}

TEST_F(FastPathTest, ExpressionsTooDeepForTheQuickRouteMatchToo) {
  // A right-leaning chain deeper than the stack of the quick route is
  // walked instead; both halves must still agree with the general route.
  std::string deep = "@v = 1; return @v", shallow = "@v = 1; return @v";
  for (int i = 0; i < 40; ++i) deep = "@v = 1; return @v + (" + deep.substr(15) + ")";
  for (int i = 0; i < 20; ++i) shallow = "@v = 1; return @v - (" + shallow.substr(15) + ")";
  const char* const programs[] = {deep.c_str(), shallow.c_str()};
  Compare({"  ", "u.", "u = -6; "}, programs);
  Compare({"  ", "l.", "var v; l = -7; "}, programs);
  auto plain = [](std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '@'), text.end());
    return text;
  };
  EXPECT_EQ(Fresh(plain(deep)).result.real, 41);
  EXPECT_EQ(Fresh(plain(shallow)).result.real, 1);
}

TEST_F(FastPathTest, BuiltinVariablesMatchTheGeneralRoute) {
  const RScopeForm plain{"  ", "u.", "u = -6; "}, self{"self.", "selv.", "selv = -1; "};
  Compare(plain, kBuiltinPrograms);
  Compare(self, kBuiltinPrograms);
  Compare(self, kBuiltinAssignmentErrors);
}

TEST_F(FastPathTest, LocalsStartEmptyInEveryRun) {
  // Lists of locals are reused between runs; nothing may carry over.
  RRun r = Run("var a; a[3] = 1; a = 2; return a");
  ASSERT_TRUE(r.ok) << r.error;
  r = Run("var a; return a[3]");
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(EndsWith(r.error, "Unknown variable a or array index out of bounds")) << r.error;
  r = Run("var a; return a");
  EXPECT_TRUE(EndsWith(r.error, "Unknown variable a")) << r.error;
}

TEST_F(FastPathTest, OtherIsTheOtherInstance) {
  CInstance* b = world.AddInstance(100001, 1);
  RValue result;
  CCode code("other.hp = 5; other.hp += 2; hp = 1; return other.hp * 10 + hp", false);
  ASSERT_TRUE(code.Compile());
  ASSERT_TRUE(Execute(code, self, b, result)) << CodeErrorText();
  EXPECT_EQ(result.real, 71);
  EXPECT_EQ(Var("hp", b).real, 7);
  EXPECT_EQ(Var("hp").real, 1);
  // Inside with, other is the instance that ran the with.
  CCode with("with (1) { other.n = 3; n = 4 } return n", false);
  ASSERT_TRUE(with.Compile());
  ASSERT_TRUE(Execute(with, self, self, result)) << CodeErrorText();
  EXPECT_EQ(result.real, 3);
  EXPECT_EQ(Var("n", b).real, 4);
}
