// Particle effects: which particles each call makes, where, in which of
// the two systems, rescaled for rooms faster than 30 steps per second; the
// effect systems emptied by effect_clear and by every room start.
#include <gtest/gtest.h>

#include "testing/particle_fixture.h"
#include "world/particle_effects.h"

namespace {

class Effects : public ParticleTest {
 protected:
  void StartRoom(int speed = 30, int width = 640, int height = 480) {
    int r = AddRoom("r0");
    data.rooms.Get(r)->speed = speed;
    data.rooms.Get(r)->width = width;
    data.rooms.Get(r)->height = height;
    AddRoom("r1");
    Start();
  }
  void Effect(bool above, int kind, double x, double y, int size, int32_t colour) {
    Call(above ? "effect_create_above" : "effect_create_below", {double(kind), x, y, double(size), double(colour)});
  }
  static std::vector<RParticle>& Below() { return List(EffectSystem(false)); }
  static std::vector<RParticle>& Above() { return List(EffectSystem(true)); }
};

TEST_F(Effects, SpeedFactorFollowsRoomSpeedAndFrameRate) {
  const struct {
    int speed, fps;
    double f;
  } cases[] = {{30, 30, 1}, {60, 25, 1}, {20, 60, 1}, {60, 60, 0.5}, {60, 55, 0.5}, {60, 40, 0.75}, {100, 50, 0.6}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(EffectSpeedFactor(c.speed, c.fps), c.f) << c.speed << " " << c.fps;
}

TEST_F(Effects, AMediumExplosionIsTwentyParticlesInItsColourAndOneBlack) {
  StartRoom();
  Effect(false, ef_explosion, 100, 50, 1, 0xFF0000);
  ASSERT_GE(EffectSystem(false), 0);
  EXPECT_EQ(ParticleSystem(EffectSystem(false))->depth, 100000);
  EXPECT_EQ(ParticleSystem(EffectSystem(true))->depth, -100000);
  ASSERT_EQ(Below().size(), 21u);
  EXPECT_EQ(Above().size(), 0u);
  for (size_t i = 0; i < 20; ++i) {
    EXPECT_EQ(Below()[i].colour, 0xFF0000);
    EXPECT_EQ(Below()[i].speed, 4);
    EXPECT_EQ(Below()[i].size, 0.3);
  }
  EXPECT_EQ(Below()[20].colour, 0);
  EXPECT_EQ(Below()[20].life, 17);
  // A size of 5 is medium too; a kind outside the twelve makes nothing.
  Effect(true, ef_explosion, 0, 0, 5, 0xFF);
  EXPECT_EQ(Above().size(), 21u);
  EXPECT_EQ(Above()[0].speed, 4);
  Effect(true, 12, 0, 0, 1, 0xFF);
  Effect(true, -1, 0, 0, 1, 0xFF);
  EXPECT_EQ(Above().size(), 21u);
}

TEST_F(Effects, EachKindAndSizeMakesItsNumberOfParticles) {
  StartRoom();
  const struct {
    int kind;
    size_t counts[3];
  } cases[] = {
      {ef_explosion, {21, 21, 21}}, {ef_ring, {1, 1, 1}},    {ef_ellipse, {1, 1, 1}}, {ef_firework, {75, 150, 250}},
      {ef_smoke, {6, 11, 16}},      {ef_smokeup, {6, 11, 16}}, {ef_star, {1, 1, 1}},  {ef_spark, {1, 1, 1}},
      {ef_flare, {1, 1, 1}},        {ef_cloud, {1, 1, 1}},   {ef_rain, {2, 5, 9}},    {ef_snow, {1, 3, 7}},
  };
  for (const auto& c : cases)
    for (int size = 0; size < 3; ++size) {
      Call("effect_clear", {});
      Effect(true, c.kind, 320, 240, size, 0x00FF00);
      EXPECT_EQ(Above().size(), c.counts[size]) << "kind " << c.kind << " size " << size;
    }
  // Smoke spreads around the point by the size's radius.
  Call("effect_clear", {});
  Effect(true, ef_smoke, 320, 240, 2, 0);
  for (const RParticle& p : Above()) {
    EXPECT_GE(p.x, 290);
    EXPECT_LT(p.x, 350);
    EXPECT_GE(p.y, 210);
    EXPECT_LT(p.y, 270);
  }
}

TEST_F(Effects, RainAndSnowFallFromAboveTheRoomWhereverAskedFor) {
  StartRoom(30, 200, 100);
  for (int i = 0; i < 20; ++i) Effect(true, ef_rain, 5000, 5000, 2, 0xFFFFFF);
  ASSERT_EQ(Above().size(), 180u);
  for (const RParticle& p : Above()) {
    EXPECT_GE(p.x, 0);
    EXPECT_LT(p.x, 240);  // 1.2 room widths
    EXPECT_GE(p.y, -30);
    EXPECT_LE(p.y, -11);
    EXPECT_EQ(p.direction, 260);
    EXPECT_EQ(p.life, 20);  // a fifth of the room's height
  }
  Call("effect_clear", {});
  for (int i = 0; i < 20; ++i) Effect(false, ef_snow, -5000, 0, 0, 0xFFFFFF);
  for (const RParticle& p : Below()) {
    EXPECT_GE(p.x, -60);
    EXPECT_LT(p.x, 180);
    EXPECT_EQ(p.life, 50);
  }
}

TEST_F(Effects, FasterRoomsStretchTheEffectOverMoreSteps) {
  StartRoom(60);
  Globals().fps = 60;
  Effect(true, ef_explosion, 0, 0, 0, 0xFF);
  ASSERT_EQ(Above().size(), 21u);
  for (size_t i = 0; i < 20; ++i) {
    EXPECT_EQ(Above()[i].speed, 1);  // 2 at 30 steps per second
    EXPECT_GE(Above()[i].life, 20);
    EXPECT_LE(Above()[i].life, 30);
  }
  EXPECT_EQ(Above()[20].life, 30);
  // The speed change is halved too: it slows down as far in twice the steps.
  int32_t ps = EffectSystem(true);
  Update(ps, 2);
  EXPECT_DOUBLE_EQ(Above()[0].speed, 1 - 2 * 0.05);
}

TEST_F(Effects, ClearingEmptiesBothSystemsAndKeepsThem) {
  StartRoom();
  Effect(true, ef_firework, 10, 10, 0, 0xFF);
  Effect(false, ef_ring, 10, 10, 0, 0xFF);
  int32_t above = EffectSystem(true), below = EffectSystem(false);
  int32_t types = int32_t(Particles().types.size());
  Call("effect_clear", {});
  EXPECT_EQ(Count(above) + Count(below), 0u);
  EXPECT_EQ(EffectSystem(true), above);
  EXPECT_EQ(Int("part_system_exists", {double(above)}), 1);
  Effect(true, ef_ring, 10, 10, 0, 0xFF);
  EXPECT_EQ(int32_t(Particles().types.size()), types);  // no new types either
  // A room start empties them as well.
  Call("room_goto_next", {});
  Step();
  EXPECT_EQ(CurrentRoomIndex(), 1);
  EXPECT_EQ(Count(above), 0u);
  // A system the game destroyed is made again.
  Call("part_system_destroy", {double(above)});
  Effect(true, ef_ring, 10, 10, 0, 0xFF);
  EXPECT_EQ(Count(EffectSystem(true)), 1u);
  EXPECT_EQ(ParticleSystem(EffectSystem(true))->depth, -100000);
}

TEST_F(Effects, EffectParticlesAgeWithTheLoop) {
  StartRoom();
  Effect(true, ef_ring, 10, 10, 0, 0xFF);  // lives 10 to 12 steps
  for (int i = 0; i < 9; ++i) Step();
  EXPECT_EQ(Above().size(), 1u);
  for (int i = 0; i < 3; ++i) Step();
  EXPECT_EQ(Above().size(), 0u);
}

}  // namespace
