// Room transitions in the room flow: the number of frames, kinds that do
// not exist or cannot get their images, kinds defined by games and their
// errors, and a packed game whose transition frames a headless run saves.
#include <utility>
#include <vector>

#include "base/picture_codec.h"
#include "gamedata/script.h"
#include "graphics/display.h"
#include "graphics/room_draw.h"
#include "graphics/room_transitions.h"
#include "graphics/surfaces.h"
#include "platform/files.h"
#include "platform/null/recording_device.h"
#include "testing/scenario.h"
#include "testing/world_fixture.h"

namespace {

// What the hooks saw: the frames presented through the transition, the
// frames presented without one, and the drawing target PrepareTransition
// left (-1: the screen, nothing prepared).
std::vector<int32_t> g_frames;
int32_t g_last = -1;
int g_plainPresents = 0;
int32_t g_targetAfterPrepare = -2;

class RoomTransitions : public WorldTest {
 protected:
  platform::CRecordDevice device;
  RLoopHooks savedHooks;
  int object = -1;

  void SetUp() override {
    WorldTest::SetUp();
    RegisterFunctionTable(TransitionFunctions());
    InstallDevice(&device);
    SetErrorSettings(RErrorSettings{false, false, false});
    savedHooks = LoopHooks();
    RLoopHooks& h = LoopHooks();
    h.drawScreen = DrawScreen;
    h.presentFrame = [] { ++g_plainPresents; };
    h.prepareTransition = [](int32_t kind) {
      PrepareTransition(kind);
      g_targetAfterPrepare = SurfaceCurrentTarget();
    };
    h.playTransition = [] {
      if (!PlayTransition([](int32_t count, int32_t last) {
            g_frames.push_back(count);
            g_last = last;
          }))
        ++g_plainPresents;
    };
    object = AddObject("obj");
    AddRoom("r0", {RRoomInstance{0, 0, object, 100001, ""}});
    AddRoom("r1");
  }
  void TearDown() override {
    LoopHooks() = savedHooks;
    ResetTransitions();
    InstallDevice(nullptr);
    WorldTest::TearDown();
  }

  void AddScript(const std::string& name, const std::string& source) {
    auto s = std::make_unique<CScript>();
    s->source = source;
    data.scripts.Add(std::move(s), name);
  }

  // Starts in r0, whose instance runs `code` in its first step, and
  // handles the room change that asks for.
  void ChangeRoomAfter(const std::string& code) {
    On(object, ev_step, 0, code + "; room_goto(1)");
    ASSERT_TRUE(CompileScripts()) << ErrorLast();
    Start();
    g_frames.clear();
    g_last = -1;
    g_plainPresents = 0;
    g_targetAfterPrepare = -2;
    Step();
    ASSERT_EQ(World().room, 1);
  }
};

struct RStepsCase {
  const char* steps;
  int32_t stored;
};
class RoomTransitionSteps : public RoomTransitions, public ::testing::WithParamInterface<RStepsCase> {};

TEST_P(RoomTransitionSteps, StepsPlusOneFramesThenTheImagesAreFreed) {
  const RStepsCase& c = GetParam();
  ChangeRoomAfter(std::string("transition_steps = ") + c.steps + "; transition_kind = 1");
  EXPECT_EQ(Globals().transitionSteps, c.stored);
  ASSERT_GE(g_targetAfterPrepare, 0);  // the new room's first drawing went into an image
  ASSERT_EQ(g_frames.size(), size_t(c.stored + 1));
  for (size_t i = 0; i < g_frames.size(); ++i) EXPECT_EQ(g_frames[i], int32_t(i));
  EXPECT_EQ(g_last, c.stored);
  EXPECT_EQ(g_plainPresents, 0);
  EXPECT_EQ(Globals().transitionKind, 0);
  EXPECT_EQ(SurfaceCurrentTarget(), -1);
  EXPECT_FALSE(SurfaceExists(0));
  EXPECT_FALSE(SurfaceExists(1));
}

const RStepsCase kStepsCases[] = {{"0", 1}, {"-3", 1}, {"3", 3}, {"80", 80}};
INSTANTIATE_TEST_SUITE_P(Steps, RoomTransitionSteps, ::testing::ValuesIn(kStepsCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

struct RSkipCase {
  const char* what;
  const char* kind;
  bool failCreate;
};
class RoomTransitionSkipped : public RoomTransitions, public ::testing::WithParamInterface<RSkipCase> {};

TEST_P(RoomTransitionSkipped, TheNewRoomShowsAtOnce) {
  const RSkipCase& c = GetParam();
  device.failCreate = c.failCreate;
  ChangeRoomAfter(std::string("transition_kind = ") + c.kind);
  EXPECT_EQ(g_targetAfterPrepare, -1);
  EXPECT_TRUE(g_frames.empty());
  EXPECT_EQ(g_plainPresents, 1);
  EXPECT_FALSE(SurfaceExists(0));
  EXPECT_EQ(Globals().transitionKind, 0);
}

const RSkipCase kSkipCases[] = {
    {"NoKind", "0", false}, {"Kind22Undefined", "22", false}, {"NoImage", "1", true}};
INSTANTIATE_TEST_SUITE_P(Skipped, RoomTransitionSkipped, ::testing::ValuesIn(kSkipCases),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(RoomTransitions, GameDefinedKindsReplaceBuiltInOnes) {
  AddScript("tr_log", "trace(string(id) + ':' + string(argument0) + ',' + string(argument1) + ',' + "
                      "string(argument2) + ',' + string(argument3) + ',' + string(argument4))");
  On(object, ev_create, 0,
     "trace(transition_exists(1)); trace(transition_exists(21)); trace(transition_exists(22));"
     "transition_define(22, 'no_such_function'); trace(transition_exists(22));"
     "transition_define(0, 'tr_log'); transition_define(1000000, 'tr_log');"
     "trace(transition_exists(0)); trace(transition_exists(1000000));"
     "transition_define(999999, 'abs'); trace(transition_exists(999999));"
     "transition_define(1, 'tr_log')");
  On(object, ev_step, 0, "transition_steps = 2; transition_kind = 1; room_goto(1)");
  ASSERT_TRUE(CompileScripts()) << ErrorLast();
  ASSERT_TRUE(CompileAllObjects());
  SetInstanceIdCounter(data.lastInstanceId);
  Globals().running = true;
  StartGame();
  EXPECT_EQ(Trace(), "1;1;0;0;0;0;1;");
  Trace().clear();
  g_frames.clear();
  Step();
  // The temporary instance (id 0) calls it with both images, the drawing
  // size and the fraction; the built-in kind 1 draws nothing.
  EXPECT_EQ(Trace(), "0:0,1,640,480,0;0:0,1,640,480,0.50;0:0,1,640,480,1;");
  EXPECT_EQ(g_frames.size(), 3u);
  EXPECT_FALSE(ErrorOccurred()) << ErrorLast();
}

TEST_F(RoomTransitions, AFailingFunctionIsReportedAndTheTransitionGoesOn) {
  AddScript("tr_bad", "x = undefined_thing");
  ChangeRoomAfter("transition_define(5, 'tr_bad'); transition_steps = 1; transition_kind = 5");
  EXPECT_EQ(g_frames, (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(ErrorLast().rfind("ERROR in transition function tr_bad\rIn script tr_bad:\r", 0), 0u) << ErrorLast();
  EXPECT_NE(ErrorLast().find("undefined_thing"), std::string::npos);
  EXPECT_TRUE(Globals().running);  // not fatal
}

TEST(RoomTransitionsPlayed, HeadlessRunSavesEveryTransitionFrame) {
  RScenario s;
  s.File("project.json", R"({ "objects": ["obj_go"], "rooms": ["r_red", "r_blue"] })");
  s.File("objects/obj_go.json", R"({ "events": [ { "type": "step", "actions": [ { "code": "go.txt" } ] } ] })");
  s.File("objects/go.txt", "if (room == r_red) { transition_steps = 4; transition_kind = 21; room_goto(r_blue) }");
  s.File("rooms/r_red.json", R"({ "color": 255, "show_color": true, "instances": [ { "object": "obj_go" } ] })");
  s.File("rooms/r_blue.json", R"({ "color": 16711680, "show_color": true })");
  std::string frames = s.dir / "frames";
  EXPECT_EQ(s.Log("3", "--frames 1,2 --frames-dir " + frames), "");
  // Step 1 changes room: the fade through black is saved frame by frame,
  // and the step's own frame is the last of them.
  const struct {
    const char* file;
    uint32_t want;
  } cases[] = {
      {"frame_00001_transition_000.png", 0xFFFF0000u},  // the old room unchanged
      {"frame_00001_transition_002.png", 0xFF000000u},  // halfway: black
      {"frame_00001_transition_004.png", 0xFF0000FFu},  // the new room
      {"frame_00001.png", 0xFF0000FFu},
      {"frame_00002.png", 0xFF0000FFu},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(platform::ReadWholeFile(frames + "/" + c.file, bytes));
    TBitmap32 img;
    ASSERT_TRUE(DecodePicture(bytes.data(), bytes.size(), img));
    EXPECT_EQ(img.Pixel(10, 10), c.want);
    EXPECT_EQ(img.Pixel(img.Width() - 1, img.Height() - 1), c.want);
  }
  EXPECT_TRUE(platform::FileExists(frames + "/frame_00001_transition_001.png"));
  EXPECT_FALSE(platform::FileExists(frames + "/frame_00001_transition_005.png"));
  EXPECT_FALSE(platform::FileExists(frames + "/frame_00002_transition_000.png"));
}

// A kind defined by a function of an extension package draws the frames:
// here a wipe from the left, the new room covering the first f of the width.
TEST(RoomTransitionsPlayed, AKindDrawnByAnExtensionFunction) {
  RScenario s;
  s.File("project.json", R"({ "objects": ["obj_go"], "rooms": ["r_red", "r_blue"], "extensions": [ {
    "name": "Wipes", "folder": "wipes", "files": [
      { "file_name": "wipes.vqs", "kind": "script", "contents": "ext/wipes.vqs", "crlf": true,
        "functions": [ { "name": "ext_wipe", "arguments": ["real", "real", "real", "real", "real"] } ] } ] } ] })");
  s.File("ext/wipes.vqs",
         "#define ext_wipe\n"
         "draw_surface(argument0, 0, 0);\n"
         "draw_surface_part(argument1, 0, 0, argument2 * argument4, argument3, 0, 0);\n");
  s.File("objects/obj_go.json", R"({ "events": [ { "type": "step", "actions": [ { "code": "go.txt" } ] } ] })");
  s.File("objects/go.txt",
         "if (room == r_red) { transition_define(40, 'ext_wipe'); transition_steps = 4; transition_kind = 40; "
         "room_goto(r_blue) }");
  s.File("rooms/r_red.json", R"({ "color": 255, "show_color": true, "instances": [ { "object": "obj_go" } ] })");
  s.File("rooms/r_blue.json", R"({ "color": 16711680, "show_color": true })");
  std::string frames = s.dir / "frames";
  EXPECT_EQ(s.Log("2", "--frames 1 --frames-dir " + frames), "");
  const struct {
    const char* file;
    uint32_t left, right;  // at a quarter and at three quarters of the width
  } cases[] = {
      {"frame_00001_transition_000.png", 0xFFFF0000u, 0xFFFF0000u},
      {"frame_00001_transition_002.png", 0xFF0000FFu, 0xFFFF0000u},
      {"frame_00001_transition_004.png", 0xFF0000FFu, 0xFF0000FFu},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(platform::ReadWholeFile(frames + "/" + c.file, bytes));
    TBitmap32 img;
    ASSERT_TRUE(DecodePicture(bytes.data(), bytes.size(), img));
    EXPECT_EQ(img.Pixel(img.Width() / 4, 10), c.left);
    EXPECT_EQ(img.Pixel(img.Width() * 3 / 4, img.Height() - 1), c.right);
  }
}

}  // namespace
