// The 3D layer on the recording device: the mode switch and its failure,
// drawing depth, the world transformation and its stack, primitives, the
// shapes' vertex lists and the light records the device is given.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "graphics/d3d_functions.h"
#include "graphics/d3d_shapes.h"
#include "graphics/d3d_state.h"
#include "graphics/draw.h"
#include "graphics/draw_functions.h"
#include "graphics/matrix.h"
#include "graphics/renderer.h"
#include "platform/dialogs.h"
#include "testing/builtin_call.h"
#include "testing/call_values.h"
#include "testing/device_fixture.h"

namespace {

RCallResult G(const char* name, std::vector<RValue> args = {}) {
  return CallBuiltin({D3DFunctions(), DrawFunctions()}, name, args);
}

class CCapturedDialogs : public IRunnerDialogs {
 public:
  explicit CCapturedDialogs(std::vector<std::string>* shown) : shown_(shown) {}
  void ShowMessage(const std::string&, const std::string& text) override { shown_->push_back(text); }
  bool AskYesNo(const std::string&, const std::string&, bool answer) override { return answer; }

 private:
  std::vector<std::string>* shown_;
};

class D3DStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gfxtest::InstallDevice(&dev);
    ResetD3DState();
  }
  void TearDown() override {
    ResetD3DState();
    gfxtest::InstallDevice(nullptr);
    SetRunnerDialogs(std::make_unique<CHeadlessDialogs>());
  }
  platform::CRecordDevice dev{256, 256};
};

TEST_F(D3DStateTest, ModeSwitchAddsTheDepthBufferOrSaysItFailed) {
  DeviceState().perspective = false;
  G("d3d_start");
  EXPECT_TRUE(DeviceState().mode3D);
  EXPECT_TRUE(DeviceState().perspective);
  EXPECT_TRUE(dev.depthBuffer);
  // Hidden surface removal in 3D: depth test and the alpha test that keeps
  // clear texels out of the depth buffer.
  EXPECT_TRUE(dev.RenderState().depthTest);
  EXPECT_TRUE(dev.RenderState().alphaTest);
  G("d3d_start");  // already on: nothing
  EXPECT_TRUE(DeviceState().mode3D);
  G("d3d_end");
  EXPECT_FALSE(DeviceState().mode3D || DeviceState().perspective || DeviceState().hiddenSurfaceRemoval);
  EXPECT_FALSE(dev.depthBuffer);
  EXPECT_FALSE(dev.RenderState().depthTest);

  std::vector<std::string> shown;
  SetRunnerDialogs(std::make_unique<CCapturedDialogs>(&shown));
  dev.failDepth = true;
  G("d3d_start");
  EXPECT_FALSE(DeviceState().mode3D);
  EXPECT_FALSE(dev.depthBuffer);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "Failed to use 3D mode.");
}

TEST_F(D3DStateTest, DrawingDepthIsClampedIn3DAndZeroIn2D) {
  G("d3d_set_depth", {R(20000)});
  EXPECT_EQ(DeviceState().drawingDepth, 0);
  G("d3d_start");
  G("d3d_set_depth", {R(20000)});
  EXPECT_EQ(DeviceState().drawingDepth, 16000);
  G("d3d_set_depth", {R(-20000)});
  EXPECT_EQ(DeviceState().drawingDepth, -16000);
  G("d3d_set_depth", {R(250)});
  EXPECT_EQ(DeviceState().drawingDepth, 250);
}

TEST_F(D3DStateTest, TransformsComposeInCallOrderAndReachTheDevice) {
  auto at = [](RVec3 p) { return MatrixTransformPoint(WorldMatrix(), p); };
  // Translated first, then turned counter-clockwise with y down.
  G("d3d_transform_set_translation", {R(10), R(0), R(0)});
  G("d3d_transform_add_rotation_z", {R(90)});
  RVec3 p = at({0, 0, 0});
  EXPECT_NEAR(p.x, 0, 1e-5);
  EXPECT_NEAR(p.y, -10, 1e-5);
  EXPECT_NEAR(p.z, 0, 1e-5);
  // About an axis turns as about the matching main axis.
  G("d3d_transform_set_rotation_axis", {R(0), R(0), R(2), R(90)});
  p = at({10, 0, 0});
  EXPECT_NEAR(p.x, 0, 1e-5);
  EXPECT_NEAR(p.y, -10, 1e-5);
  G("d3d_transform_set_rotation_x", {R(90)});
  p = at({0, 10, 0});
  EXPECT_NEAR(p.z, -10, 1e-5);
  G("d3d_transform_set_scaling", {R(2), R(3), R(4)});
  G("d3d_transform_add_translation", {R(1), R(1), R(1)});
  p = at({1, 1, 1});
  EXPECT_NEAR(p.x, 3, 1e-5);
  EXPECT_NEAR(p.y, 4, 1e-5);
  EXPECT_NEAR(p.z, 5, 1e-5);
  // 2D drawing goes through the world matrix too.
  dev.ClearLog();
  G("draw_point", {R(5), R(5)});
  FlushBatch();
  ASSERT_EQ(dev.draws.size(), 1u);
  EXPECT_EQ(dev.draws[0].world.m[0][0], 2.0f);
  EXPECT_EQ(dev.draws[0].world.m[3][2], 1.0f);
  G("d3d_transform_set_identity");
  EXPECT_EQ(WorldMatrix().m[0][0], 1.0f);
}

TEST_F(D3DStateTest, TransformStackHoldsAThousandAndOneMatrices) {
  EXPECT_EQ(G("d3d_transform_stack_empty").value.real, 1);
  for (const char* f : {"d3d_transform_stack_pop", "d3d_transform_stack_top", "d3d_transform_stack_discard"})
    EXPECT_EQ(G(f).value.real, 0) << f;
  G("d3d_transform_set_translation", {R(1), R(2), R(3)});
  EXPECT_EQ(G("d3d_transform_stack_push").value.real, 1);
  G("d3d_transform_set_identity");
  EXPECT_EQ(G("d3d_transform_stack_top").value.real, 1);
  EXPECT_EQ(WorldMatrix().m[3][1], 2.0f);
  G("d3d_transform_set_identity");
  EXPECT_EQ(G("d3d_transform_stack_discard").value.real, 1);
  EXPECT_EQ(WorldMatrix().m[3][1], 0.0f);  // discarding leaves the world matrix
  EXPECT_EQ(G("d3d_transform_stack_empty").value.real, 1);
  for (int i = 1; i <= 1001; ++i) ASSERT_EQ(G("d3d_transform_stack_push").value.real, 1) << i;
  EXPECT_EQ(G("d3d_transform_stack_push").value.real, 0);  // the 1002nd
  G("d3d_transform_set_translation", {R(7), R(0), R(0)});
  EXPECT_EQ(G("d3d_transform_stack_pop").value.real, 1);
  EXPECT_EQ(WorldMatrix().m[3][0], 0.0f);
  G("d3d_transform_stack_clear");
  EXPECT_EQ(G("d3d_transform_stack_empty").value.real, 1);
}

TEST_F(D3DStateTest, PrimitivesCarryNormalsColoursAndTextureCoordinates) {
  G("draw_set_color", {R(0x0000FF)});
  G("draw_set_alpha", {R(0.5)});
  G("d3d_primitive_begin", {R(4)});
  G("d3d_vertex", {R(1), R(2), R(3)});
  G("draw_set_color", {R(0x00FF00)});  // the colour is fixed when a vertex is added
  G("d3d_vertex_normal_texture_color", {R(4), R(5), R(6), R(0), R(0), R(-1), R(0.25), R(0.75), R(0xFF0000), R(1)});
  G("d3d_vertex_normal", {R(7), R(8), R(9), R(1), R(0), R(0)});
  dev.ClearLog();
  G("d3d_primitive_end");
  FlushBatch();
  ASSERT_EQ(dev.draws.size(), 1u);
  const auto& v = dev.draws[0].vertices3D;
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ(dev.draws[0].kind, platform::PrimitiveKind::TriangleList);
  EXPECT_EQ(dev.draws[0].texture, 0u);
  EXPECT_EQ(v[0].color, 0x80FF0000u);
  EXPECT_EQ(v[0].nx, 0.0f);
  EXPECT_EQ(v[1].color, 0xFF0000FFu);
  EXPECT_EQ(v[1].nz, -1.0f);
  EXPECT_EQ(v[1].u, 0.25f);
  EXPECT_EQ(v[1].v, 0.75f);
  EXPECT_EQ(v[2].color, 0x8000FF00u);
  EXPECT_EQ(v[2].nx, 1.0f);

  // Too few vertices for one primitive, or an unknown kind: nothing.
  for (int kind : {3, 0, 7}) {
    G("d3d_primitive_begin", {R(kind)});
    G("d3d_vertex", {R(0), R(0), R(0)});
    dev.ClearLog();
    G("d3d_primitive_end");
    FlushBatch();
    EXPECT_TRUE(dev.draws.empty()) << kind;
  }
  // The buffer holds 32001 vertices; more are dropped.
  G("d3d_primitive_begin", {R(1)});
  for (int i = 0; i < 32005; ++i) D3DVertex(platform::RVertex3D{});
  EXPECT_EQ(::D3DState().vertices.size(), 32001u);
}

TEST_F(D3DStateTest, ShapesFollowTheirVertexLists) {
  // The block's first two faces, vertex for vertex.
  RShape block = BlockShape(1, 2, 3, 4, 5, 6, 2, 3);
  ASSERT_EQ(block.size(), 6u);
  const float want[2][4][8] = {
      {{1, 2, 3, 0, 0, -1, 0, 0}, {1, 5, 3, 0, 0, -1, 0, 3}, {4, 5, 3, 0, 0, -1, 2, 3}, {4, 2, 3, 0, 0, -1, 2, 0}},
      {{1, 2, 6, 0, 0, 1, 0, 0}, {4, 2, 6, 0, 0, 1, 2, 0}, {4, 5, 6, 0, 0, 1, 2, 3}, {1, 5, 6, 0, 0, 1, 0, 3}},
  };
  for (int f = 0; f < 2; ++f)
    for (int i = 0; i < 4; ++i) {
      const platform::RVertex3D& v = block[size_t(f)].vertices[size_t(i)];
      float got[8] = {v.x, v.y, v.z, v.nx, v.ny, v.nz, v.u, v.v};
      for (int k = 0; k < 8; ++k) EXPECT_EQ(got[k], want[f][i][k]) << "face " << f << " vertex " << i << " #" << k;
    }
  for (const RShapePrimitive& p : block) EXPECT_EQ(p.kind, platform::PrimitiveKind::TriangleFan);

  // Steps are limited to 3 .. 128: the side strip holds 2 (steps + 1).
  EXPECT_EQ(CylinderShape(0, 0, 0, 2, 2, 2, 1, 1, false, 200)[0].vertices.size(), 2u * 129u);
  EXPECT_EQ(CylinderShape(0, 0, 0, 2, 2, 2, 1, 1, false, 1)[0].vertices.size(), 2u * 4u);
  RShape closed = CylinderShape(0, 0, 0, 2, 2, 2, 1, 1, true, 4);
  ASSERT_EQ(closed.size(), 3u);  // top, side, bottom
  EXPECT_EQ(closed[0].vertices[0].z, 2.0f);
  EXPECT_EQ(closed[2].vertices[0].nz, -1.0f);
  EXPECT_EQ(closed[2].vertices[1].x, closed[2].vertices.back().x);  // the bottom runs backwards round
  RShape cone = ConeShape(0, 0, 0, 2, 2, 4, 1, 1, true, 8);
  ASSERT_EQ(cone.size(), 2u);
  EXPECT_EQ(cone[0].vertices[0].z, 4.0f);  // apex first
  EXPECT_EQ(cone[0].vertices[0].x, 1.0f);
  EXPECT_EQ(EllipsoidShape(0, 0, 0, 2, 2, 2, 1, 1, 24).size(), 12u);
  // A floor rises from z1 at x1 to z2 at x2.
  RShape floor = FloorShape(0, 0, 1, 10, 10, 5, 1, 1);
  EXPECT_EQ(floor[0].vertices[1].z, 1.0f);
  EXPECT_EQ(floor[0].vertices[2].z, 5.0f);
  RShape wall = WallShape(0, 0, 0, 3, 4, 5, 1, 1);
  EXPECT_FLOAT_EQ(wall[0].vertices[0].nx, 0.8f);
  EXPECT_FLOAT_EQ(wall[0].vertices[0].ny, -0.6f);
}

TEST_F(D3DStateTest, ShapesDrawWithRepeatOnAndLeaveItAsItWas) {
  G("draw_set_color", {R(0x00FF00)});
  dev.ClearLog();
  G("d3d_draw_block", {R(0), R(0), R(0), R(1), R(1), R(1), R(-1), R(1), R(1)});
  FlushBatch();
  // The six fans go to the device as one list of twelve triangles, each
  // starting with the vertex flat shading takes (a fan's second) and
  // turning the same way.
  ASSERT_EQ(dev.draws.size(), 1u);
  const auto& d = dev.draws[0];
  EXPECT_TRUE(d.state.repeat);
  EXPECT_EQ(d.kind, platform::PrimitiveKind::TriangleList);
  ASSERT_EQ(d.vertices3D.size(), 36u);
  for (const auto& v : d.vertices3D) EXPECT_EQ(v.color, 0xFF00FF00u);
  RShape block = BlockShape(0, 0, 0, 1, 1, 1, 1, 1);
  EXPECT_EQ(d.vertices3D[0].y, block[0].vertices[1].y);
  EXPECT_EQ(d.vertices3D[2].x, block[0].vertices[0].x);
  EXPECT_EQ(d.vertices3D[3].x, block[0].vertices[2].x);
  EXPECT_FALSE(DeviceState().textureRepeat);
  // A wall of no length draws nothing and leaves repeat alone.
  G("texture_set_repeat", {R(1)});
  dev.ClearLog();
  G("d3d_draw_wall", {R(5), R(5), R(0), R(5), R(5), R(9), R(-1), R(1), R(1)});
  FlushBatch();
  EXPECT_TRUE(dev.draws.empty());
  EXPECT_TRUE(DeviceState().textureRepeat);
}

TEST_F(D3DStateTest, LightsAndStatesReachTheDevice) {
  G("d3d_light_define_point", {R(3), R(1), R(2), R(3), R(100), R(0x0080FF)});
  G("d3d_light_define_point", {R(4), R(0), R(0), R(0), R(0), R(0xFFFFFF)});
  G("d3d_light_define_direction", {R(1), R(0), R(0), R(1), R(0xFF0000)});
  G("d3d_light_enable", {R(3), R(1)});
  G("d3d_light_enable", {R(9), R(1)});  // never defined: a white light along +z
  const platform::RLight& p = dev.lights.at(3);
  EXPECT_EQ(p.kind, platform::RLight::Kind::Point);
  EXPECT_FLOAT_EQ(p.diffuse[0], 1.0f);
  EXPECT_FLOAT_EQ(p.diffuse[1], 128.0f / 255.0f);
  EXPECT_FLOAT_EQ(p.diffuse[2], 0.0f);
  EXPECT_EQ(p.diffuse[3], 0.0f);
  EXPECT_FLOAT_EQ(p.attenuation[0], 1.0f);
  EXPECT_FLOAT_EQ(p.attenuation[1], 0.04f);
  EXPECT_EQ(p.range, 100.0f);
  EXPECT_EQ(dev.lights.at(4).attenuation[1], 0.0f);  // range 0: no linear term
  EXPECT_EQ(dev.lights.at(1).kind, platform::RLight::Kind::Directional);
  EXPECT_EQ(dev.lights.at(1).direction[2], 1.0f);
  EXPECT_EQ(dev.lights.at(9).direction[2], 1.0f);
  EXPECT_EQ(dev.enabledLights, (std::set<int64_t>{3, 9}));
  G("d3d_light_enable", {R(3), R(0)});
  EXPECT_EQ(dev.enabledLights, (std::set<int64_t>{9}));

  G("d3d_set_lighting", {R(1)});
  G("d3d_set_shading", {R(0)});
  G("d3d_set_culling", {R(1)});
  G("d3d_set_fog", {R(1), R(0x0000FF), R(10), R(200)});
  G("d3d_light_define_ambient", {R(0x102030)});
  const platform::RRenderState& s = dev.RenderState();
  EXPECT_TRUE(s.lighting);
  EXPECT_FALSE(s.smoothShading);
  EXPECT_TRUE(s.cullCounterClockwise);
  EXPECT_TRUE(s.fog);
  EXPECT_EQ(s.fogColor & 0xFFFFFFu, 0xFF0000u);
  EXPECT_EQ(s.fogStart, 10.0f);
  EXPECT_EQ(s.fogEnd, 200.0f);
  EXPECT_EQ(s.ambient & 0xFFFFFFu, 0x302010u);
  EXPECT_FALSE(s.depthTest);  // hidden surface removal acts in 3D mode only
}

TEST_F(D3DStateTest, ProjectionsSetViewAndProjectionApart) {
  G("d3d_set_projection_ext", {R(0), R(0), R(-10), R(0), R(0), R(0), R(0), R(1), R(0), R(90), R(1), R(1), R(100)});
  // Looking along +z from z = -10: a point on the axis lands in the middle.
  RVec3 p = MatrixTransformPoint(MatrixMultiply(ViewMatrix(), ProjectionMatrix()), {0, 0, 0});
  EXPECT_NEAR(p.x, 0, 1e-6);
  EXPECT_NEAR(p.y, 0, 1e-6);
  // Field of view 90: at distance 10 the edge of the view is 10 off the axis.
  p = MatrixTransformPoint(MatrixMultiply(ViewMatrix(), ProjectionMatrix()), {0, 10, 0});
  EXPECT_NEAR(p.y, 1, 1e-5);
  platform::RMatrix proj = ProjectionMatrix();
  G("d3d_set_projection", {R(5), R(5), R(-10), R(5), R(5), R(0), R(0), R(1), R(0)});
  EXPECT_EQ(ProjectionMatrix().m[0][0], proj.m[0][0]);  // the projection stays
  // The orthographic case whatever the settings: the rectangle fills the view.
  G("d3d_start");
  G("d3d_set_projection_ortho", {R(0), R(0), R(100), R(50), R(0)});
  p = MatrixTransformPoint(MatrixMultiply(ViewMatrix(), ProjectionMatrix()), {100, 50, 0});
  EXPECT_NEAR(p.x, 1, 1e-5);
  EXPECT_NEAR(p.y, -1, 1e-5);
  EXPECT_EQ(ProjectionMatrix().m[2][3], 0.0f);
  G("d3d_set_projection_perspective", {R(0), R(0), R(100), R(50), R(0)});
  EXPECT_EQ(ProjectionMatrix().m[2][3], 1.0f);
}

}  // namespace
