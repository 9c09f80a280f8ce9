// The message window's model: which button keys and clicks choose, the
// entry box's typing, the layout, and how scripted answers pick buttons.
#include "ui/message_dialog.h"

#include <gtest/gtest.h>

#include "platform/dialog_answers.h"
#include "script/value.h"
#include "testing/builtin_call.h"
#include "ui/message_boxes.h"
#include "ui/message_functions.h"
#include "ui/message_style.h"

namespace {

// One press as the window would receive it: a key-down, a typed character or both. A field left at
// 0 sends no event, so {27} is a bare Escape and {0, false, 'b'} a bare character.
struct RKeys {
  int down = 0;      // a virtual key, 0 none
  bool alt = false;
  char typed = 0;    // a typed character, 0 none
};

// Plays the press on a copy, so many table rows can share one dialog without one row's choice
// closing it for the next. -1 stands for still open because 0 is already the result of Escape.
int Choose(const CMessageDialog& start, RKeys k) {
  CMessageDialog d = start;
  if (k.down) d.KeyDown(k.down, k.alt);
  if (k.typed) d.KeyChar(uint8_t(k.typed));
  return d.Done() ? d.Result() : -1;
}

// A result is the button's place among the three captions, not its rank among those shown. An
// empty caption leaves its place unused, so "&Blue" gives 3 although it is the second button on
// view, and a lone middle button gives 2.
TEST(MessageDialog, KeysChooseButtonsByPlaceAndHotKey) {
  CMessageDialog redBlue = CMessageDialog::Buttons("Pick", "&Red", "", "&Blue");
  CMessageDialog question = CMessageDialog::Buttons("Quit?", "Yes", "", "No");
  CMessageDialog ok = CMessageDialog::Buttons("Hi", "", "OK", "");
  const struct {
    const CMessageDialog* dialog;
    RKeys keys;
    int result;  // -1: still open
  } cases[] = {
      {&redBlue, {13}, 1},               // Enter: the first visible button
      {&redBlue, {32, false, ' '}, 1},   // Space as Enter
      {&redBlue, {27}, 0},               // Escape: none
      {&redBlue, {0, false, 'b'}, 3},    // hot keys ignore case
      {&redBlue, {0, false, 'R'}, 1},
      {&redBlue, {0, false, 'x'}, -1},
      {&redBlue, {'B', true}, 3},        // Alt with the upper-case key code
      {&redBlue, {'B', false}, -1},
      {&question, {27}, 0},
      {&question, {13}, 1},
      {&question, {0, false, 'n'}, -1},  // no hot keys without "&"
      {&ok, {13}, 2},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Choose(*c.dialog, c.keys), c.result) << c.dialog->Text() << " key " << c.keys.down << " char " << c.keys.typed;
}

// The first single mark names the hot key and later ones just vanish, so "a&b&c" gives 'b' or 'c'
// by position of the last
TEST(MessageDialog, CaptionsDropTheirMarks) {
  const struct {
    const char* caption;
    const char* label;
    char hot;
  } cases[] = {{"&Red", "Red", 'R'}, {"Sa&ve && quit", "Save & quit", 'v'}, {"a&b&c", "abc", 'c'}, {"Plain", "Plain", 0}, {"end&", "end", 0}};
  for (const auto& c : cases) {
    std::string label;
    // Starts at a value no row expects, so a call that left it unset would fail the rows that want
    // 0.
    char hot = 1;
    SplitCaption(c.caption, label, hot);
    EXPECT_EQ(label, c.label) << c.caption;
    EXPECT_EQ(hot, c.hot) << c.caption;
  }
}

TEST(MessageDialog, AClickChoosesOnlyWhenReleasedOverTheSameButton) {
  CMessageDialog d = CMessageDialog::Buttons("Pick", "A", "", "B");
  // The button rectangles read next come from this layout; the four -1 values leave place and size
  // automatic.
  d.Layout(-1, -1, -1, -1, RDialogMetrics{});
  const RDialogRect a = d.Button(1).rect, b = d.Button(3).rect;
  d.MouseMove(a.x + 2, a.y + 2);
  EXPECT_EQ(d.ButtonState(1), 1);
  d.MouseDown();
  EXPECT_EQ(d.ButtonState(1), 2);
  d.MouseMove(b.x + 2, b.y + 2);  // dragged away: released over another button
  d.MouseUp();
  EXPECT_FALSE(d.Done());
  // No move comes before this press: the pointer is still over B from the drag, hence result 3.
  d.MouseDown();
  d.MouseUp();
  EXPECT_TRUE(d.Done());
  EXPECT_EQ(d.Result(), 3);
}

TEST(MessageDialog, TheEntryBoxTypesSpacesAndHotKeysAndKeepsItsTextOnEscape) {
  CMessageDialog d = CMessageDialog::TextEntry("Name?", "player");
  EXPECT_TRUE(d.EntrySelected());
  d.KeyChar('A');  // replaces the selected default
  // A real space bar sends a key-down and then a character. With an entry box the key-down must
  // not press a button as it does in a plain button dialog; only the character counts. The text
  // runs "A", "A ", "A b", "A ", "A B".
  d.KeyDown(32, false);
  d.KeyChar(' ');
  d.KeyChar('b');
  d.KeyChar(8);
  d.KeyChar('B');
  EXPECT_FALSE(d.Done());
  EXPECT_EQ(d.EntryText(), "A B");
  d.KeyDown(27, false);
  EXPECT_TRUE(d.Done());
  // The typed text survives Escape, so only the result 0 tells a cancelled entry from a confirmed
  // one.
  EXPECT_EQ(d.Result(), 0);
  EXPECT_EQ(d.EntryText(), "A B");
  CMessageDialog e = CMessageDialog::TextEntry("Name?", "player");
  e.KeyChar(8);  // Backspace on a selected default empties it
  EXPECT_EQ(e.EntryText(), "");
  e.KeyDown(13, false);
  EXPECT_EQ(e.Result(), 2);
}

TEST(MessageDialog, LayoutFollowsTheBackgroundUnlessASizeIsSet) {
  RDialogMetrics m;
  m.backgroundWidth = 300;
  m.textHeight = 26;
  m.areaWidth = 640;
  m.areaHeight = 480;
  CMessageDialog d = CMessageDialog::Buttons("x", "A", "B", "C");
  d.Layout(-1, -1, -1, -1, m);
  // Worked through: x is (640 - 300) / 2 = 170, the height is 26 + 25 + 48 = 99, and y is 381 / 2
  // = 190 in whole numbers. The 48 is three gaps of 16: above the text, between text and buttons,
  // and below the buttons.
  EXPECT_EQ(d.Window(), (RDialogRect{170, (480 - 99) / 2, 300, 26 + 25 + 48}));
  EXPECT_EQ(d.TextRect(), (RDialogRect{24, 16, 252, 26}));
  EXPECT_EQ(d.Button(1).rect, (RDialogRect{24, 99 - 25 - 16, 80, 25}));
  // The middle button is centred: (300 - 80) / 2 = 110.
  EXPECT_EQ(d.Button(2).rect.x, 110);
  EXPECT_EQ(d.Button(3).rect.x, 300 - 80 - 24);
  // message_size(400, -1): the width fixed, the height automatic; an entry
  // box adds its height and a gap.
  CMessageDialog e = CMessageDialog::TextEntry("x", "");
  e.Layout(10, -1, 400, -1, m);
  EXPECT_EQ(e.Window().x, 10);
  EXPECT_EQ(e.Window().w, 400);
  EXPECT_EQ(e.Window().h, 26 + 25 + 48 + 20 + 16);
  // The height is 135, so the buttons start at 135 - 25 - 16 = 94 and the box at 94 - 36 = 58,
  // which is 16 below the text's end at 42. Its width is 400 less a margin of 24 on both sides.
  EXPECT_EQ(e.BoxRect(), (RDialogRect{24, e.Button(2).rect.y - 20 - 16, 352, 20}));
}

// 0 means the answer closes the dialog without a button, -1 that it fits none. A number must name
// a place that has a caption, so "2" fails here, and "y" finds nothing when the captions are Red
// and Blue.
TEST(MessageDialog, ScriptedAnswersNameAButtonByCaptionNumberOrYesNo) {
  const struct {
    const char* answer;
    const char* c1;
    const char* c3;
    int button;
  } cases[] = {
      {"yes", "Yes", "No", 1}, {"No", "Yes", "No", 3}, {"n", "Yes", "No", 3},   {"1", "Yes", "No", 1},
      {"escape", "Yes", "No", 0}, {"blue", "&Red", "&Blue", 3}, {"3", "&Red", "&Blue", 3}, {"2", "&Red", "&Blue", -1},
      {"y", "&Red", "&Blue", -1}, {"maybe", "Yes", "No", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(ButtonForAnswer(c.answer, c.c1, "", c.c3), c.button) << c.answer;
}

RCallResult Call(const char* name, const std::vector<RValue>& args) { return CallBuiltin({MessageFunctions()}, name, args); }

TEST(MessageFunctions, ValuesShowAsTheWindowWritesThem) {
  EXPECT_EQ(MessageText(RValue(12.5)), "12.50");
  EXPECT_EQ(MessageText(RValue(3.0)), "3");
  EXPECT_EQ(MessageText(RValue(-0.126)), "-0.13");
  EXPECT_EQ(MessageText(RValue("a#b")), "a#b");
  const struct {
    const char* text;
    bool ok;
    int64_t value;
  } cases[] = {{"42", true, 42}, {"-7", true, -7}, {"+3", true, 3}, {"", false, 0}, {"-", false, 0},
               {"4a", false, 0}, {" 4", false, 0}, {"3.5", false, 0}};
  // The whole text has to be an optional sign and digits; a space, a letter or a decimal point
  // anywhere refuses it.
  for (const auto& c : cases) {
    int64_t v = 0;
    EXPECT_EQ(ParseDialogInteger(c.text, v), c.ok) << c.text;
    if (c.ok) { EXPECT_EQ(v, c.value) << c.text; }
  }
}

// Each dialog that asks something uses up one item, even an unusable one such as "x", while
// show_message uses none. The order of the calls therefore has to match the list.
TEST(MessageFunctions, HeadlessDialogsTakeTheScriptedAnswersInOrder) {
  platform::SetScriptedAnswers("no,,Ann,x,cancel,blue");
  EXPECT_EQ(Call("show_question", {"Quit?"}).value.real, 0);
  EXPECT_EQ(Call("show_question", {"Quit?"}).value.real, 1);  // empty item: Enter's choice, Yes
  Call("show_message", {"takes none"});
  EXPECT_EQ(Call("get_string", {"Name?", "player"}).value.Str(), "Ann");
  // The default is rounded too, so 7.6 comes back as 8.
  EXPECT_EQ(Call("get_integer", {"N?", 7.6}).value.real, 8);  // not a number: the default
  EXPECT_EQ(Call("get_open_filename", {"Text|*.txt", "a.txt"}).value.Str(), "");  // cancelled
  EXPECT_EQ(Call("show_message_ext", {"Pick", "&Red", "", "&Blue"}).value.real, 3);
  EXPECT_EQ(Call("get_string", {"Name?", "player"}).value.Str(), "player");  // the list is used up
  platform::SetScriptedAnswers("");
}

TEST(MessageFunctions, SettersChangeTheStyleAndRefuseMissingResources) {
  // The style is shared by the whole process, so it is reset here and again at the end to keep
  // this test and others independent.
  ResetMessageStyle();
  Call("message_alpha", {0.5});
  EXPECT_EQ(MessageStyle().alpha, 128);  // 127.5 to even
  Call("message_alpha", {2.0});
  EXPECT_EQ(MessageStyle().alpha, 255);
  Call("message_text_font", {"", 14.0, -1.0, 5.0});  // empty name, colour and style kept
  EXPECT_EQ(MessageStyle().textFont, (RDialogFont{"MS Sans Serif", 14, 0xFFFFFF, 0}));
  // The size of -1 keeps the 8 already set, while the name, colour and style are replaced.
  Call("message_button_font", {"Serif", -1.0, 255.0, 2.0});
  EXPECT_EQ(MessageStyle().buttonFont, (RDialogFont{"Serif", 8, 255, 2}));
  Call("message_caption", {1.0, "Note"});
  EXPECT_TRUE(MessageStyle().border);
  EXPECT_EQ(MessageStyle().caption, "Note");
  EXPECT_EQ(Call("message_background", {99.0}).error, "Trying to set a non-existing message background");
  EXPECT_EQ(Call("message_button", {99.0}).error, "Trying to set a non-existing message button");
  // The refused calls above left the earlier background in place, still 320 wide.
  EXPECT_EQ(MessageStyle().background.Width(), 320);
  ResetMessageStyle();
}

}  // namespace
