// A world with one 32x32 sprite (origin at the top left, every pixel in its
// mask) and three objects that use it: a mover, a solid wall and a
// non-solid thing; code runs for an instance and gives back its value.
#pragma once

#include "testing/world_fixture.h"

#include "gamedata/sprite.h"
#include "script/interpreter.h"
#include "world/room_state.h"

class InteractionTest : public WorldTest {
 protected:
  int spr = 0, mover = 0, wall = 0, thing = 0;

  void SetUp() override {
    WorldTest::SetUp();
    spr = data.sprites.Add(FullSquareSprite(), "spr");
    mover = AddObject("mover");
    wall = AddObject("wall");
    thing = AddObject("thing");
    for (int o : {mover, wall, thing}) data.objects.Get(o)->sprite = spr;
    data.objects.Get(wall)->solid = true;
  }

  CInstance* Get(int32_t id) { return CurrentRoom()->Find(id); }

  // Runs `code` with self (and other) as given; the value of its return.
  RValue Run(CInstance* self, const std::string& code, CInstance* other = nullptr) {
    CCode c(code, false);
    EXPECT_TRUE(c.Compile()) << CodeErrorText();
    RValue r;
    EXPECT_TRUE(Execute(c, self, other ? other : self, r)) << CodeErrorText();
    return r;
  }
  double Real(CInstance* self, const std::string& expression, CInstance* other = nullptr) {
    return Run(self, "return " + expression, other).real;
  }
};
