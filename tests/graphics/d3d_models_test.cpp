// 3D models: recording, the id table, drawing at an offset, the model file
// written exactly and read back, and files that are refused.
#include <gtest/gtest.h>

#include "graphics/d3d_functions.h"
#include "graphics/d3d_model_file.h"
#include "graphics/d3d_models.h"
#include "graphics/d3d_shapes.h"
#include "graphics/d3d_state.h"
#include "graphics/draw.h"
#include "graphics/draw_functions.h"
#include "graphics/renderer.h"
#include "testing/builtin_call.h"
#include "testing/call_values.h"
#include "testing/device_fixture.h"
#include "testing/test_dir.h"

namespace {

// Calls a built-in function by name, looked up in the model, 3D and 2D drawing tables. The result
// carries both the value and the error text, so a test can check that a call failed quietly or
// with a message.
RCallResult G(const char* name, std::vector<RValue> args = {}) {
  return CallBuiltin({D3DModelFunctions(), D3DFunctions(), DrawFunctions()}, name, args);
}

class D3DModels : public ::testing::Test {
 protected:
  // Models and 3D state outlive a single test, so they are reset on both sides of it, each time
  // while the recording device is installed.
  void SetUp() override {
    gfxtest::InstallDevice(&dev);
    ResetD3DState();
    ResetD3DModels();
  }
  void TearDown() override {
    ResetD3DModels();
    ResetD3DState();
    // The device is a member of the fixture, so it has to be uninstalled before the fixture is
    // destroyed, or the global pointer would dangle.
    gfxtest::InstallDevice(nullptr);
  }
  platform::CRecordDevice dev{128, 128};
};

TEST_F(D3DModels, IdsReuseTheFirstFreeSlot) {
  EXPECT_EQ(G("d3d_model_create").value.real, 0);
  EXPECT_EQ(G("d3d_model_create").value.real, 1);
  // Model 1 stays alive, so the next create shows that the gap at 0 is filled before the table
  // grows to 2.
  G("d3d_model_destroy", {R(0)});
  EXPECT_EQ(Model(0), nullptr);
  EXPECT_EQ(G("d3d_model_create").value.real, 0);
  // Invalid ids do nothing and report nothing.
  for (const char* f : {"d3d_model_clear", "d3d_model_destroy", "d3d_model_primitive_end"})
    EXPECT_EQ(G(f, {R(7)}).error, "") << f;
  EXPECT_EQ(G("d3d_model_save", {R(-1), S("x")}).value.real, 0);
  EXPECT_EQ(G("d3d_model_load", {R(5), S("x")}).value.real, 0);
}

TEST_F(D3DModels, RecordingRoundsIntegerValues) {
  // Positions and alpha keep their fractions, while kinds, colours, flags and step counts are
  // rounded to whole numbers.
  G("d3d_model_create");
  G("d3d_model_primitive_begin", {R(0), R(4.5)});
  G("d3d_model_vertex_color", {R(0), R(1.5), R(2), R(3), R(255.6), R(0.5)});
  G("d3d_model_cylinder", {R(0), R(0), R(0), R(0), R(1), R(1), R(1), R(2), R(3), R(0.7), R(23.5)});
  G("d3d_model_ellipsoid", {R(0), R(0), R(0), R(0), R(1), R(1), R(1), R(2), R(3), R(8.4)});
  // The model id is not stored: values[0] is the argument after it. In the cylinder call 0.7 is
  // therefore values[8] and becomes 1, and 23.5 is values[9] and becomes 24, the even neighbour.
  const auto& c = Model(0)->commands;
  ASSERT_EQ(c.size(), 4u);
  EXPECT_EQ(c[0].kind, kModelPrimitiveBegin);
  EXPECT_EQ(c[0].values[0], 4);  // ties to even
  EXPECT_EQ(c[1].values[0], 1.5);
  EXPECT_EQ(c[1].values[3], 256);
  EXPECT_EQ(c[1].values[4], 0.5);
  EXPECT_EQ(c[2].values[8], 1);
  EXPECT_EQ(c[2].values[9], 24);
  EXPECT_EQ(c[3].values[8], 8);
  // The ellipsoid has nine arguments after the id, and the unused tenth value stays 0.
  EXPECT_EQ(c[3].values[9], 0);
  G("d3d_model_clear", {R(0)});
  // Clearing empties the command list but keeps the model and its id.
  EXPECT_TRUE(Model(0)->commands.empty());
}

TEST_F(D3DModels, DrawingShiftsPositionsAndTakesTheDrawColourOfTheMoment) {
  G("d3d_model_create");
  G("d3d_model_block", {R(0), R(1), R(2), R(3), R(4), R(5), R(6), R(2), R(3)});
  G("d3d_model_primitive_begin", {R(0), R(4)});
  // Recorded without a colour, so it takes whatever draw colour is set when the model is drawn.
  G("d3d_model_vertex", {R(0), R(1), R(1), R(1)});
  G("d3d_model_vertex_texture_color", {R(0), R(2), R(2), R(2), R(0.5), R(0.25), R(0xFF), R(1)});
  G("d3d_model_vertex", {R(0), R(3), R(3), R(3)});
  G("d3d_model_primitive_end", {R(0)});
  // Set after recording on purpose: a colour captured while recording would fail the check for
  // green below.
  G("draw_set_color", {R(0x00FF00)});
  dev.ClearLog();
  G("d3d_model_draw", {R(0), R(10), R(20), R(30), R(-1)});
  // Drawing may still be waiting in the batch, so it is flushed before the log is read.
  FlushBatch();
  // Joins the vertices of all logged draws, so the comparison does not depend on how they were
  // split into draw calls.
  auto drawn = [&] {
    std::vector<platform::RVertex3D> all;
    for (const auto& d : dev.draws) all.insert(all.end(), d.vertices3D.begin(), d.vertices3D.end());
    return all;
  };
  std::vector<platform::RVertex3D> fromModel = drawn();
  // The same drawn directly, shifted by hand.
  dev.ClearLog();
  // The model's corners (1, 2, 3) and (4, 5, 6) moved by (10, 20, 30).
  G("d3d_draw_block", {R(11), R(22), R(33), R(14), R(25), R(36), R(-1), R(2), R(3)});
  G("d3d_primitive_begin", {R(4)});
  G("d3d_vertex", {R(11), R(21), R(31)});
  G("d3d_vertex_texture_color", {R(12), R(22), R(32), R(0.5), R(0.25), R(0xFF), R(1)});
  G("d3d_vertex", {R(13), R(23), R(33)});
  G("d3d_primitive_end");
  FlushBatch();
  std::vector<platform::RVertex3D> direct = drawn();
  ASSERT_EQ(fromModel.size(), direct.size());
  for (size_t i = 0; i < direct.size(); ++i) {
    const auto &a = fromModel[i], &b = direct[i];
    // Exact comparison is possible because both paths should do the same arithmetic on small whole
    // coordinates.
    EXPECT_TRUE(a.x == b.x && a.y == b.y && a.z == b.z && a.u == b.u && a.v == b.v && a.nx == b.nx &&
                a.color == b.color)
        << "vertex " << i;
  }
  // The triangle was recorded after the block, so it is the last three vertices.
  const platform::RVertex3D* tri = &fromModel[fromModel.size() - 3];
  EXPECT_EQ(tri[0].x, 11.0f);
  EXPECT_EQ(tri[0].color, 0xFF00FF00u);  // green: the colour while drawing
  // Script colours have red in the low byte and device colours are 0xAARRGGBB, so 0xFF with alpha
  // 1 becomes 0xFFFF0000.
  EXPECT_EQ(tri[1].color, 0xFFFF0000u);  // recorded red
  EXPECT_EQ(tri[1].u, 0.5f);
}

TEST_F(D3DModels, FileTextIsExactAndReadsBack) {
  std::vector<RModelCommand> cmds(2);
  cmds[0].kind = kModelPrimitiveBegin;
  cmds[0].values[0] = 4;
  cmds[1].kind = kModelVertexColor;
  // 1.23456 checks rounding to four decimals. -0.00001 rounds to zero and must be written without
  // a minus sign.
  cmds[1].values = {1.23456, -2, -0.00001, 255, 0.5, 0, 0, 0, 0, 0};
  std::string text, error;
  ASSERT_TRUE(WriteModelText(cmds, text, error));
  // The format number, the number of commands, then one line per command: its kind and all ten
  // values, used or not.
  EXPECT_EQ(text,
            "100\r\n2\r\n"
            "0 4.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000\r\n"
            "3 1.2346 -2.0000 0.0000 255.0000 0.5000 0.0000 0.0000 0.0000 0.0000 0.0000\r\n");
  std::vector<RModelCommand> back;
  ASSERT_TRUE(ReadModelText(text, back, error)) << error;
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[1].values[0], 1.2346);
  // Numbers may be spread over lines; the rest of a command's line is skipped.
  ASSERT_TRUE(ReadModelText("100 extra\n1\n2\n 1\t2 3\n4 5 6 7 8 9 10 trailing words\n", back, error)) << error;
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].kind, 2);
  EXPECT_EQ(back[0].values[9], 10);
  // The reader refuses "nan" as a number, so the writer must not produce it.
  cmds[1].values[2] = std::nan("");
  EXPECT_FALSE(WriteModelText(cmds, text, error));
}

TEST_F(D3DModels, BadFilesAreRefusedAndLeaveTheModelAsItWas) {
  // Each text breaks one rule of the format, and why is a part of the error it must give. A count
  // too large for an integer and a value too large for a double are refused, not clamped.
  const struct {
    const char* text;
    const char* why;
  } cases[] = {
      {"", "ends where the format number"},
      {"101\r\n0\r\n", "it says 101"},
      {"abc\r\n0\r\n", "\"abc\" is not the format number"},
      {"100\r\n", "ends where the number of commands"},
      {"100\r\n-1\r\n", "negative"},
      {"100\r\n1.5\r\n", "is not the number of commands"},
      {"100\r\n2\r\n1 0 0 0 0 0 0 0 0 0 0\r\n", "ends where a command kind"},
      {"100\r\n1\r\n16 0 0 0 0 0 0 0 0 0 0\r\n", "line 3: 16 is no command kind"},
      {"100\r\n1\r\n2 0 0 0 0 0 0 0 0 0\r\n", "ends where a number"},
      {"100\r\n1\r\n2 0 0 x 0 0 0 0 0 0 0\r\n", "\"x\" is not a number"},
      {"100\r\n1\r\n2 0 0 nan 0 0 0 0 0 0 0\r\n", "\"nan\" is not a number"},
      {"100\r\n1\r\n2 0 0 1e999 0 0 0 0 0 0 0\r\n", "\"1e999\" is not a number"},
      {"100\r\n99999999999999999999\r\n", "is not the number of commands"},
  };
  CTestDir dir;
  G("d3d_model_create");
  // One known command, so that a load that cleared or partly replaced the model before failing
  // would be noticed.
  G("d3d_model_block", {R(0), R(0), R(0), R(0), R(1), R(1), R(1), R(1), R(1)});
  for (const auto& k : cases) {
    WriteText(dir / "bad.txt", k.text);
    RCallResult r = G("d3d_model_load", {R(0), S(dir / "bad.txt")});
    EXPECT_EQ(r.value.real, 0) << k.text;
    EXPECT_NE(r.error.find(k.why), std::string::npos) << k.text << " gave " << r.error;
    // Stops the test here if the list is not as expected, since the next line reads its first
    // entry.
    ASSERT_EQ(Model(0)->commands.size(), 1u) << k.text;
    EXPECT_EQ(Model(0)->commands[0].kind, kModelBlock);
  }
  RCallResult missing = G("d3d_model_load", {R(0), S(dir / "none.txt")});
  EXPECT_EQ(missing.value.real, 0);
  EXPECT_NE(missing.error.find("cannot be read"), std::string::npos);
  EXPECT_EQ(Model(0)->commands.size(), 1u);
}

TEST_F(D3DModels, SavedAndLoadedModelKeepsFourDecimals) {
  CTestDir dir;
  G("d3d_model_create");
  // Loading needs an existing model: 0 is saved and 1 receives the file, so both can be compared.
  G("d3d_model_create");
  // 1.00004 is saved as 1.0000, a loss of 0.00004.
  G("d3d_model_cone", {R(0), R(1.00004), R(2), R(3), R(4), R(5), R(6), R(1), R(1), R(1), R(16)});
  G("d3d_model_vertex_normal_texture_color",
    {R(0), R(1), R(2), R(3), R(0), R(0), R(1), R(0.123456), R(0.5), R(0x123456), R(0.25)});
  EXPECT_EQ(G("d3d_model_save", {R(0), S(dir / "m.d3d")}).value.real, 1);
  EXPECT_EQ(G("d3d_model_load", {R(1), S(dir / "m.d3d")}).value.real, 1);
  const auto& a = Model(0)->commands;
  const auto& b = Model(1)->commands;
  ASSERT_EQ(b.size(), a.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(b[i].kind, a[i].kind);
    // Rounding to four decimals is off by at most half of the last one, 0.00005. For example,
    // 0.123456 comes back as 0.1235, off by 0.000044.
    for (size_t k = 0; k < 10; ++k) EXPECT_NEAR(b[i].values[k], a[i].values[k], 0.00005);
  }
}

}  // namespace
