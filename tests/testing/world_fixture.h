// A game built in memory for the world's tests: objects with code actions,
// rooms and a room order, attached to the world and the code layer, and a
// `trace(text)` function whose calls the tests read back.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/register_functions.h"
#include "app/runtime_reset.h"
#include "gamedata/game_data.h"
#include "gamedata/object.h"
#include "gamedata/sprite.h"
#include "input/input_state.h"
#include "library/library_functions.h"
#include "script/compiled_code.h"
#include "script/error_report.h"
#include "script/function_registry.h"
#include "script/script_init.h"
#include "script/scripts.h"
#include "script/variables.h"
#include "world/events.h"
#include "world/game_globals.h"
#include "world/game_loop.h"
#include "world/game_world.h"

class WorldTest : public ::testing::Test {
 protected:
  // A sprite of `images` 32x32 images whose mask takes in every pixel, with
  // its origin at (origin, origin).
  static std::unique_ptr<CSprite> FullSquareSprite(int images = 1, int origin = 0) {
    auto s = std::make_unique<CSprite>();
    s->originX = s->originY = origin;
    s->images.assign(size_t(images), TBitmap32(32, 32));
    TMask m;
    m.width = m.height = 32;
    m.left = m.top = 0;
    m.right = m.bottom = 31;
    m.bits.assign(32 * 32, 1);
    s->masks = {m};
    return s;
  }

  CGameData data;

  static std::string& Trace() {
    static std::string trace;
    return trace;
  }

  void SetUp() override {
    // Registered after the reset, as a run does: the reset drops the
    // built-in variables of the world.
    ResetRuntime();
    InitCodeLayer();
    RegisterLibraryFunctions();
    RegisterWorld();
    RegisterFunction("trace", &TraceFn, 1);
    Trace().clear();
    AttachWorld(&data);
    SetScripts(&data.scripts);
    RunSettings() = RRunSettings{false, -1};
  }

  void TearDown() override {
    AttachWorld(nullptr);
    SetScripts(nullptr);
    ResetErrorReports();
  }

  int AddObject(const std::string& name, int parent = -1) {
    auto o = std::make_unique<CObject>();
    o->parent = parent;
    return data.objects.Add(std::move(o), name);
  }

  static CAction Code(const std::string& code) { return CAction::CodeAction(code); }

  // Appends a code action to event (type, number) of the object.
  void On(int object, int type, int number, const std::string& code) { On(object, type, number, Code(code)); }
  void On(int object, int type, int number, const CAction& action) {
    CObject* o = data.objects.Get(object);
    CEvent* e = o->GetEvent(type, number);
    if (!e) e = &o->AddEvent(type, number);
    e->actions.push_back(action);
  }

  int AddRoom(const std::string& name, std::vector<RRoomInstance> instances = {}, bool inOrder = true) {
    auto r = std::make_unique<CRoom>();
    r->instances = std::move(instances);
    for (const auto& i : r->instances)
      if (i.id > data.lastInstanceId) data.lastInstanceId = i.id;
    int index = data.rooms.Add(std::move(r), name);
    if (inOrder) data.roomOrder.push_back(index);
    return index;
  }

  // Prepares the actions and starts the game in the first room.
  void Start() {
    ASSERT_TRUE(CompileAllObjects());
    SetInstanceIdCounter(data.lastInstanceId);
    Globals().running = true;
    StartGame();
    Trace().clear();
  }

  // One step of the loop with the request handled after it.
  void Step() {
    DoStep();
    HandleRequest();
  }

 private:
  static void TraceFn(CInstance*, CInstance*, int, RValue&, RValue* args) {
    const RValue& v = args[0];
    if (v.IsString()) Trace() += v.Str();
    else {
      double r = v.real;
      Trace() += r == double(int64_t(r)) ? std::to_string(int64_t(r)) : std::to_string(r);
    }
    Trace() += ";";
  }
};
