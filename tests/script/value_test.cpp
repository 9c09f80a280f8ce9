#include "script/value.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/byte_stream.h"

namespace {

// Copies share a string's bytes; a change through one copy never shows in
// another, whichever way the change is made.
TEST(ValueTest, ACopyNeverSeesAnotherCopysChange) {
  RValue a("abc");
  RValue b = a;
  EXPECT_EQ(a.body, b.body);
  EXPECT_EQ(a.body->holders, 2u);

  b.OwnText() += "d";
  EXPECT_EQ(a.Str(), "abc");
  EXPECT_EQ(b.Str(), "abcd");

  RValue c = a;
  c.SetString("x");
  RValue d = a;
  d.SetReal(5);
  EXPECT_EQ(a.Str(), "abc");
  EXPECT_EQ(a.body->holders, 1u);
  EXPECT_TRUE(d.IsReal());
  EXPECT_EQ(d.Str(), "");

  // A sole holder changes its bytes in place.
  const RStringBody* own = b.body;
  b.OwnText() += "e";
  EXPECT_EQ(b.body, own);

  // Assigned to itself, through a copy of itself, and moved.
  a = a;
  a = RValue(a);
  EXPECT_EQ(a.Str(), "abc");
  RValue e = std::move(a);
  EXPECT_TRUE(a.IsReal());
  EXPECT_EQ(a.real, 0.0);
  EXPECT_EQ(e.Str(), "abc");
}

// Bodies freed and taken again start from the new text only, and the empty
// string is a string, not a real.
TEST(ValueTest, AReusedStringHoldsOnlyItsOwnText) {
  std::vector<RValue> many;
  for (int i = 0; i < 200; ++i) many.emplace_back(std::string(size_t(i % 40), 'q'));
  many.clear();
  RValue empty("");
  EXPECT_TRUE(empty.IsString());
  EXPECT_EQ(empty.Str(), "");
  EXPECT_EQ(empty.real, 0.0);
  RValue shortText("hi");
  EXPECT_EQ(shortText.Str(), "hi");
  RValue grown;
  grown.OwnText() += "z";
  EXPECT_TRUE(grown.IsString());
  EXPECT_EQ(grown.Str(), "z");
}

// A saved value reads back as the same kind and contents.
TEST(ValueTest, SaveAndLoadKeepTheKind) {
  for (const RValue& v : {RValue(2.5), RValue(""), RValue("text"), RValue(0.0)}) {
    CStream out;
    v.Save(out);
    CStream in(out.Buffer());
    RValue back("old");
    back.Load(in);
    EXPECT_EQ(back.Kind(), v.Kind());
    EXPECT_EQ(back.real, v.real);
    EXPECT_EQ(back.Str(), v.Str());
  }
}

// Arrays of one row and of several, with rows left empty between, come back
// from a save and a copy element for element, and nothing else exists.
TEST(ValueTest, ArraysSurviveSaveLoadAndCopy) {
  CVariableList list;
  list.SetValue(1, 0, RValue(7.0));
  list.SetValue(2, 3, RValue("row0"));
  list.SetValue(3, 2 * kArrayRowLength + 1, RValue(9.0));  // rows 0 and 1 stay empty
  list.SetValue(3, 5, RValue("also row 0"));
  CStream out;
  list.Save(out);
  CStream in(out.Buffer());
  CVariableList loaded;
  loaded.Load(in);
  CVariableList copied;
  copied.CopyFrom(loaded);
  for (const CVariableList* l : {&loaded, &copied}) {
    ASSERT_NE(l->Lookup(1, 0), nullptr);
    EXPECT_EQ(l->Lookup(1, 0)->real, 7.0);
    ASSERT_NE(l->Lookup(2, 3), nullptr);
    EXPECT_EQ(l->Lookup(2, 3)->Str(), "row0");
    EXPECT_TRUE(l->Lookup(2, 2)->IsReal());  // made with the row
    EXPECT_EQ(l->Lookup(2, 4), nullptr);
    EXPECT_EQ(l->Lookup(1, 1), nullptr);
    ASSERT_NE(l->Lookup(3, 2 * kArrayRowLength + 1), nullptr);
    EXPECT_EQ(l->Lookup(3, 2 * kArrayRowLength + 1)->real, 9.0);
    EXPECT_EQ(l->Lookup(3, 5)->Str(), "also row 0");
    EXPECT_EQ(l->Lookup(3, kArrayRowLength), nullptr);
    EXPECT_EQ(l->Lookup(3, 3 * kArrayRowLength), nullptr);
    EXPECT_EQ(l->Lookup(3, -1), nullptr);
  }
  CStream again;
  copied.Save(again);
  EXPECT_EQ(again.Buffer(), out.Buffer());
}

}  // namespace
