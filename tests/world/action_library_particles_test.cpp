// The particle actions: one system of their own with sixteen type and
// emitter slots, made on first use, and the effect action.
#include <gtest/gtest.h>

#include "testing/particle_fixture.h"
#include "world/particle_effects.h"

namespace {

class ParticleActions : public ParticleTest {
 protected:
  // The action system: the only system there is in these tests.
  static RParticleSystem* ActionSystem() {
    for (size_t i = 0; i < Particles().systems.size(); ++i)
      if (Particles().systems[i].exists) return &Particles().systems[i];
    return nullptr;
  }
};

TEST_F(ParticleActions, SlotsMakeTypesAndEmittersThatBurstAndStream) {
  Call("action_partsyst_create", {-10.4});
  ASSERT_NE(ActionSystem(), nullptr);
  EXPECT_EQ(ActionSystem()->depth, -10);
  Call("action_parttype_create", {2, 1, -1, 0.5, 1, 0.1});
  Call("action_parttype_color", {2, 1, 0x0000FF, 0xFF0000, 1, 0});
  Call("action_parttype_life", {2, 5, 5});
  Call("action_parttype_speed", {2, 3, 3, 90, 90, 0.5});
  Call("action_parttype_gravity", {2, 0.2, 270});
  Call("action_parttype_create_old", {3, 4, 1, 1, 0xFFFFFF, 0});
  Call("action_parttype_secondary", {2, 0, 0, 3, 2});  // two of slot 3 when one dies
  Call("action_partemit_create", {0, 1, 100, 200, 50, 150});
  Call("action_partemit_burst", {0, 2, 10});
  RParticleSystem* ps = ActionSystem();
  ASSERT_EQ(ps->particles.size(), 10u);
  const RParticle& p = ps->particles[0];
  const RParticleType* t = ParticleType(p.type);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->shape, 1);
  EXPECT_EQ(t->colourKind, 1);
  EXPECT_EQ(t->alphaMiddle, 0.5);
  EXPECT_EQ(t->speedIncr, -0.5);  // friction slows it
  EXPECT_EQ(p.speed, 3);
  EXPECT_EQ(p.direction, 90);
  EXPECT_EQ(p.life, 5);
  EXPECT_GE(p.x, 100);
  EXPECT_LE(p.x, 200);
  for (int i = 0; i < 5; ++i) UpdateParticleSystem(*ps);
  EXPECT_EQ(ps->particles.size(), 20u);  // each left two of slot 3
  EXPECT_EQ(ParticleType(ps->particles[0].type)->shape, 4);

  Call("action_partemit_stream", {0, 3, 4});
  UpdateParticleSystem(*ps);
  EXPECT_EQ(ps->particles.size(), 24u);
  Call("action_partsyst_clear", {});
  EXPECT_EQ(ps->particles.size(), 0u);
  Call("action_partemit_destroy", {0});
  std::string error;
  Call("action_partemit_burst", {0, 2, 10}, &error);
  EXPECT_EQ(error, "The particle emitter must first be created.");
  Call("action_partemit_stream", {7, 2, 10}, &error);
  EXPECT_EQ(error, "The particle emitter must first be created.");
  Call("action_partemit_burst", {16, 2, 10}, &error);
  EXPECT_EQ(error, "The particle emitter must first be created.");
  // Slots outside 0..15 make nothing.
  size_t types = Particles().types.size();
  Call("action_parttype_create", {16, 1, -1, 1, 1, 0});
  Call("action_parttype_create", {-1, 1, -1, 1, 1, 0});
  EXPECT_EQ(Particles().types.size(), types);
}

TEST_F(ParticleActions, CreatingAgainEmptiesTheSlotsAndDestroyingForgetsTheSystem) {
  Call("action_parttype_create", {0, 1, -1, 1, 1, 0});
  Call("action_partemit_create", {0, 0, 0, 10, 0, 10});
  Call("action_partemit_stream", {0, 0, 1});
  RParticleSystem* ps = ActionSystem();
  ASSERT_NE(ps, nullptr);
  UpdateParticleSystem(*ps);
  EXPECT_EQ(ps->particles.size(), 1u);
  size_t types = Particles().types.size();
  Call("action_partsyst_create", {5});
  EXPECT_EQ(ps->particles.size(), 0u);
  EXPECT_TRUE(ps->emitters.empty());
  EXPECT_EQ(ps->depth, 5);
  EXPECT_EQ(Particles().types.size(), types);  // the type stays in the table
  std::string error;
  Call("action_partemit_burst", {0, 0, 1}, &error);
  EXPECT_EQ(error, "The particle emitter must first be created.");
  Call("action_parttype_create", {0, 1, -1, 1, 1, 0});
  EXPECT_EQ(Particles().types.size(), types + 1);  // a new one for the emptied slot

  Call("action_partsyst_destroy", {});
  EXPECT_EQ(ActionSystem(), nullptr);
  Call("action_partsyst_clear", {});  // makes it again
  EXPECT_NE(ActionSystem(), nullptr);
  // A game that destroys the action system by its index gets a new one.
  Call("part_system_destroy", {double(ActionSystem() - Particles().systems.data())});
  Call("action_partemit_create", {1, 0, 0, 10, 0, 10});
  ASSERT_NE(ActionSystem(), nullptr);
  EXPECT_EQ(ActionSystem()->emitters.size(), 1u);
}

TEST_F(ParticleActions, EffectActionPlacesBelowOrAbove) {
  AddRoom("r0");
  Start();
  Call("action_effect", {ef_ring, 10, 20, 1, 0xFF, 0});
  Call("action_effect", {ef_star, 10, 20, 1, 0xFF, 1});
  ASSERT_EQ(Count(EffectSystem(false)), 1u);
  ASSERT_EQ(Count(EffectSystem(true)), 1u);
  EXPECT_EQ(ParticleType(List(EffectSystem(false))[0].type)->shape, 6);  // the ring
  EXPECT_EQ(ParticleType(List(EffectSystem(true))[0].type)->shape, 4);   // the star
}

}  // namespace
