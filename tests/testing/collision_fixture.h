// Games in memory for the collision tests: sprites drawn from text rows
// ('#' collides), objects with a sprite, instances placed in one room, and
// code run for an instance.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gamedata/object.h"
#include "gamedata/sprite.h"
#include "script/interpreter.h"
#include "testing/world_fixture.h"
#include "world/instance.h"
#include "world/room_state.h"

class CollisionTest : public WorldTest {
 protected:
  // A sprite of one image whose mask is the pattern; origin (ox, oy).
  int AddSprite(const std::vector<std::string>& rows, int ox = 0, int oy = 0) {
    auto s = std::make_unique<CSprite>();
    int h = int(rows.size()), w = int(rows[0].size());
    s->originX = ox;
    s->originY = oy;
    s->images.emplace_back(w, h);
    TMask m;
    m.width = w;
    m.height = h;
    m.bits.assign(size_t(w * h), 0);
    m.left = w - 1, m.top = h - 1, m.right = 0, m.bottom = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (rows[size_t(y)][size_t(x)] == '#') {
          m.Set(x, y, true);
          m.left = std::min(m.left, x), m.right = std::max(m.right, x);
          m.top = std::min(m.top, y), m.bottom = std::max(m.bottom, y);
        }
    s->masks = {m};
    return data.sprites.Add(std::move(s), "spr" + std::to_string(data.sprites.Count()));
  }
  // A w x h sprite that collides everywhere.
  int AddBlock(int w, int h) { return AddSprite(std::vector<std::string>(size_t(h), std::string(size_t(w), '#'))); }

  int AddObjectWith(const std::string& name, int sprite, bool solid = false, int parent = -1) {
    int o = AddObject(name, parent);
    data.objects.Get(o)->sprite = sprite;
    data.objects.Get(o)->solid = solid;
    return o;
  }

  CRoomState& Room() { return *CurrentRoom(); }
  CInstance* Find(int id) { return Room().Find(id); }

  // Runs a program with the instance as self (and other); the returned
  // value, or the error text as a string when it failed.
  RValue Run(CInstance* self, const std::string& program, CInstance* other = nullptr) {
    CCode code(program, false);
    EXPECT_TRUE(code.Compile()) << CodeErrorText();
    RValue r;
    if (!Execute(code, self, other ? other : self, r)) {
      r = RValue(CodeErrorText());
      ClearCodeError();
    }
    return r;
  }
  double Eval(CInstance* self, const std::string& expr, CInstance* other = nullptr) {
    return Run(self, "return " + expr + ";", other).real;
  }
};
