/*
 * Checks the texts of the debugger's information windows, and which instance is found under the
 * mouse, against a running room. The room holds two balls with a sprite and, between them, a wall
 * without one, all with fixed ids so the expected text can name them. Tests change the live world
 * directly, by marking instances, running code or moving the mouse, and then ask for the text
 * again. Comparisons include padding and line ends, so layout changes show up here.
 */
#include <gtest/gtest.h>

#include "debugger/info_texts.h"
#include "gamedata/object.h"
#include "script/interpreter.h"
#include "script/world_interface.h"
#include "testing/world_fixture.h"

class InfoTextsTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    int spr = data.sprites.Add(FullSquareSprite(), "spr_square");
    ball = AddObject("obj_ball");
    data.objects.Get(ball)->sprite = spr;
    wall = AddObject("a_rather_long_object_name");
    On(ball, ev_create, 0, "hp = 3; name = 'b';");
    AddRoom("r0", {{10, 20, ball, 100004, ""}, {50, 60, wall, 100005, ""}, {100, 100, ball, 100006, ""}});
    Start();
  }
  // A failed ASSERT leaves only this helper, and the calling test goes on. The code runs as a
  // temporary instance, which has to be freed again afterwards.
  static void RunCode(const std::string& text) {
    CCode code(text, false);
    ASSERT_TRUE(code.Compile());
    CInstance* temp = CodeWorld().NewTemporaryInstance();
    RValue result;
    EXPECT_TRUE(Execute(code, temp, temp, result));
    CodeWorld().FreeTemporaryInstance(temp);
  }
  int ball = 0, wall = 0;
};

// The instance of a local-variable window: by id, else the first of an
// object by name.
TEST_F(InfoTextsTest, LocalVariablesOfAnInstanceByIdOrObjectName) {
  std::string byId = LocalVariablesText(LocalTargetOf("100006"));
  // Names are padded to 20 columns, so each line is 20 + 3 + 2 = 25 characters and two make 50.
  EXPECT_EQ(byId.substr(0, 50), "x:                  100\r\ny:                  100\r\n");
  EXPECT_NE(byId.find("id:                 100006\r\n"), std::string::npos);
  std::string byName = LocalVariablesText(LocalTargetOf("obj_ball"));
  EXPECT_NE(byName.find("id:                 100004\r\n"), std::string::npos);
  // Four groups of lines between three separators, then the instance's own.
  EXPECT_EQ(byName.find("hp:                 3\r\nname:               b\r\n"),
            byName.size() - std::string("hp:                 3\r\nname:               b\r\n").size());
  size_t separators = 0;
  // The first separator is found by its start, later ones by their last underscores and line end;
  // the jump of 40 keeps one from being counted twice.
  for (size_t at = byName.find("________"); at != std::string::npos; at = byName.find("___\r\n", at + 40)) ++separators;
  EXPECT_EQ(separators, 3u);
  EXPECT_EQ(LocalVariablesText(LocalTargetOf("obj_none")), "NO SUCH INSTANCE EXISTS");
  EXPECT_EQ(LocalVariablesText(LocalTargetOf("99")), "NO SUCH INSTANCE EXISTS");
  // A number names an id only: it matches no object's name.
  EXPECT_EQ(LocalTargetOf(" 42 ").id, 42);
  // A placeholder stands in for the name when the text is a number.
  EXPECT_EQ(LocalTargetOf("42").name, "##########");
  // Not wholly a number, so it is taken as a name and the id stays -1.
  EXPECT_EQ(LocalTargetOf("4x").id, -1);
}

TEST_F(InfoTextsTest, AllInstancesInColumns) {
  // Index 1 is the wall, as instances keep the order given to the room.
  CurrentRoom()->instances[1]->marked = true;  // destroyed ones are left out
  EXPECT_EQ(AllInstancesText(),
            "   Id     Object Name    Sprite Name\r\n"
            "____________________________________\r\n"
            "100004       obj_ball     spr_square\r\n"
            "100006       obj_ball     spr_square\r\n");
  CurrentRoom()->instances[1]->marked = false;
  // A name wider than its column is not cut but pushes the rest right; an object without a sprite
  // shows <undefined>.
  EXPECT_NE(AllInstancesText().find("100005 a_rather_long_object_name    <undefined>\r\n"), std::string::npos);
}

TEST_F(InfoTextsTest, GlobalVariablesInTheirGroups) {
  // Sets one built-in variable and one of the game's own, which are listed in different groups.
  RunCode("score = 12; global.level = 'two';");
  std::string text = GlobalVariablesText();
  EXPECT_EQ(text.rfind("mouse_x:", 0), 0u);
  EXPECT_NE(text.find("keyboard_string:    \r\n" + std::string(32, '_') + "\r\nscore:              12\r\n"),
            std::string::npos);
  EXPECT_NE(text.find("error_last:"), std::string::npos);
  EXPECT_NE(text.find("level:              two\r\n"), std::string::npos);
}

// The panel's mouse id: the last live instance under the mouse.
TEST_F(InfoTextsTest, TheInstanceUnderTheMouse) {
  Input().mouseX = 15;
  Input().mouseY = 25;
  EXPECT_EQ(InstanceUnderMouse(), 100004);
  Input().mouseX = 110;
  Input().mouseY = 110;
  EXPECT_EQ(InstanceUnderMouse(), 100006);
  // Index 2 is the ball just found; once marked it no longer counts, and nothing else lies there.
  CurrentRoom()->instances[2]->marked = true;
  EXPECT_EQ(InstanceUnderMouse(), -1);
}
