// A world for the motion planning tests: a 16x16 sprite with a full mask
// (origin top left), a wall object and a mover object, a path resource, and
// a way to call the mp_* functions as a given instance.
#pragma once

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "gamedata/path.h"
#include "gamedata/sprite.h"
#include "graphics/planning_grid_draw.h"
#include "script/error_report.h"
#include "testing/world_fixture.h"
#include "world/planning_functions.h"
#include "world/room_state.h"

class MotionTest : public WorldTest {
 protected:
  int spr = 0, wall = 0, mover = 0, pth = 0;

  void SetUp() override {
    WorldTest::SetUp();
    ResetMotionPlanning();
    spr = AddSprite(16, 16, [](int, int) { return true; });
    wall = AddObject("wall");
    mover = AddObject("mover");
    pth = data.paths.Add(std::make_unique<CPath>(), "pth");
  }
  void TearDown() override {
    ResetMotionPlanning();
    WorldTest::TearDown();
  }

  // A one-image sprite whose mask holds the pixels where `solid` says so.
  template <class Solid>
  int AddSprite(int w, int h, Solid solid) {
    auto s = std::make_unique<CSprite>();
    s->images.assign(1, TBitmap32(w, h));
    TMask m;
    m.width = w;
    m.height = h;
    m.bits.assign(size_t(w * h), 0);
    m.left = w, m.top = h, m.right = -1, m.bottom = -1;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (solid(x, y)) {
          m.Set(x, y, true);
          m.left = std::min(m.left, x), m.right = std::max(m.right, x);
          m.top = std::min(m.top, y), m.bottom = std::max(m.bottom, y);
        }
    s->masks = {m};
    return data.sprites.Add(std::move(s), "spr" + std::to_string(data.sprites.Count()));
  }

  // An instance in the current room with the sprite and solid flag.
  CInstance* Place(int object, double x, double y, bool solid = false, int sprite = -2) {
    CInstance* i = CurrentRoom()->AddInstance(object, x, y);
    i->SetSprite(sprite == -2 ? spr : sprite);
    i->solid = solid;
    return i;
  }
  // An empty room to play in.
  void StartEmpty() {
    AddRoom("r");
    Start();
  }

  struct RCall {
    double value = 0;
    std::string error;
  };
  // Calls the function as `self` (and `other`); the reported error, if any.
  RCall Call(const char* name, std::initializer_list<RValue> args, CInstance* self = nullptr,
             CInstance* other = nullptr) {
    const RFunctionEntry* e = FindFunctionEntry(MotionFunctions(), name);
    if (!e) e = FindFunctionEntry(PlanningDrawFunctions(), name);
    EXPECT_NE(e, nullptr) << name;
    RCall r;
    if (!e) return r;
    EXPECT_EQ(e->argc, int(args.size())) << name;
    RValue slots[kMaxArguments];
    size_t k = 0;
    for (const RValue& a : args) slots[k++] = a;
    SetErrorSettings(RErrorSettings{false, false, false});
    ResetErrorReports();
    RValue result;
    e->handler(self, other, int(args.size()), result, slots);
    r.value = result.real;
    if (ErrorOccurred()) r.error = ErrorLast();
    ResetErrorReports();
    return r;
  }

  CPath& Path() { return *data.paths.Get(pth); }
  // The control points as "x,y x,y ...".
  std::string Points() {
    std::string s;
    for (const RPathPoint& p : Path().points) {
      if (!s.empty()) s += ' ';
      s += Num(p.x) + "," + Num(p.y);
    }
    return s;
  }
  static std::string Num(double v) {
    if (v == double(int64_t(v))) return std::to_string(int64_t(v));
    char b[32];
    std::snprintf(b, sizeof b, "%.3f", v);
    return b;
  }
};
