// Particle systems by their numbers, with a fixed seed: tables and ids,
// life, step and death particles, motion with gravity, attractors and
// deflectors, colours and alpha over a life, emitters' bursts and streams,
// changers and destroyers, and the depth order room drawing asks for.
#include <gtest/gtest.h>

#include <cmath>

#include "base/colour.h"
#include "testing/particle_fixture.h"

namespace {

// Checks the particle engine by calling its script functions by name and then reading the
// particles themselves. Ids come back from the create calls as integers and go in again as
// doubles, the way script passes its arguments. A test builds types and systems, sets one or two
// properties, creates particles directly or through an emitter, advances time with Update and
// looks at the resulting list. Exact values are expected where the motion is fixed. Where chance
// plays a part, ranges or counts with a tolerance are used.
class Particles : public ParticleTest {
 protected:
  // A type that lives long and stands still unless told otherwise.
  int32_t Type(double life = 100000) {
    // The lowest and highest life are set to the same value, so a lifetime is exact and not drawn.
    // The default of 100000 far outlasts the longest run here, 1000 updates, so particles of such
    // a type vanish only when something else removes them.
    int32_t t = Int("part_type_create", {});
    Call("part_type_life", {double(t), life, life});
    return t;
  }
  int32_t System() { return Int("part_system_create", {}); }
  // Needs a system with at least one particle, as front() on an empty vector is undefined. The
  // reference points into the list, so ask again after an update or a create call instead of
  // keeping it.
  RParticle& First(int32_t ps) { return List(ps).front(); }
};

// The literal ids 0 and 1 hold only because the type table is empty when the test begins.
TEST_F(Particles, TablesReuseFreedSlotsAndIgnoreMissingIds) {
  EXPECT_EQ(Int("part_type_create", {}), 0);
  EXPECT_EQ(Int("part_type_create", {}), 1);
  Call("part_type_destroy", {0});
  EXPECT_EQ(Int("part_type_exists", {0}), 0);
  EXPECT_EQ(Int("part_type_exists", {1}), 1);
  // The freed slot 0 is taken before a new slot 2 is opened, so an id kept after a destroy can
  // later name a different type.
  EXPECT_EQ(Int("part_type_create", {}), 0);

  int32_t ps = System();
  EXPECT_EQ(Int("part_system_exists", {double(ps)}), 1);
  // The five kinds of member share one naming scheme and one numbering scheme, so the function
  // names are put together from the kind. The c_str() pointers stay valid because the temporary
  // string lives until the end of the full expression.
  for (const char* kind : {"emitter", "attractor", "destroyer", "deflector", "changer"}) {
    std::string p = std::string("part_") + kind;
    // System 99 does not exist, so there is nothing to hold the member and the result is -1, not
    // an id.
    EXPECT_EQ(Int((p + "_create").c_str(), {99}), -1) << kind;
    EXPECT_EQ(Int((p + "_create").c_str(), {double(ps)}), 0) << kind;
    EXPECT_EQ(Int((p + "_create").c_str(), {double(ps)}), 1) << kind;
    Call((p + "_destroy").c_str(), {double(ps), 0});
    EXPECT_EQ(Int((p + "_exists").c_str(), {double(ps), 0}), 0) << kind;
    // Member 1 is still there, yet the new member gets 0: the gap is filled first, as with types.
    EXPECT_EQ(Int((p + "_create").c_str(), {double(ps)}), 0) << kind;
    Call((p + "_destroy_all").c_str(), {double(ps)});
    // Member 1 is asked about because it was never destroyed singly; only destroy_all can have
    // removed it. Numbering then starts at 0 again.
    EXPECT_EQ(Int((p + "_exists").c_str(), {double(ps), 1}), 0) << kind;
    EXPECT_EQ(Int((p + "_create").c_str(), {double(ps)}), 0) << kind;
  }
  // Missing types, systems and members: nothing happens and nothing is
  // reported (Call fails the test on any report).
  for (double id : {-1.0, 99.0, std::nan("")}) {
    Call("part_type_size", {id, 1, 2, 3, 4});
    Call("part_type_color_rgb", {id, 0, 255, 0, 255, 0, 255});
    Call("part_system_depth", {id, 5});
    // Type 0 exists again since the slot was reused above, so the system is the only missing part
    // here. The next call turns this round, with a real system and a missing type.
    Call("part_particles_create", {id, 0, 0, 0, 10});
    Call("part_particles_create", {double(ps), 0, 0, id, 10});
    // The system and type 0 are both real and only the emitter id is bad, so a burst must check
    // the emitter too.
    Call("part_emitter_burst", {double(ps), id, 0, 10});
    Call("part_changer_types", {id, 0, 0, 1});
    Call("part_system_update", {id});
    EXPECT_EQ(Int("part_particles_count", {id}), 0);
  }
  // Two of the calls in the loop aimed at this living system, so its count shows that a bad type
  // or emitter really adds no particle.
  EXPECT_EQ(Count(ps), 0u);
  Call("part_system_destroy", {double(ps)});
  EXPECT_EQ(Int("part_system_exists", {double(ps)}), 0);
  EXPECT_EQ(System(), ps);
}

TEST_F(Particles, ParticlesLiveTheirLifeAndLeaveDeathParticles) {
  int32_t t = Type(30), d = Type();
  // One pixel to the right in each update, so x doubles as a count of the moves made.
  Call("part_type_speed", {double(t), 1, 1, 0, 0});
  Call("part_type_death", {double(t), 2, double(d)});
  int32_t ps = System();
  Call("part_particles_create", {double(ps), 10, 20, double(t), 1});
  // One update short of the life of 30: the particle is still there, at 10 + 29 = 39.
  Update(ps, 29);
  ASSERT_EQ(Count(ps), 1u);
  EXPECT_EQ(First(ps).type, t);
  EXPECT_DOUBLE_EQ(First(ps).x, 39);
  // The 30th update ends the life before it moves the particle, so the two death particles appear
  // at 39 and not at 40. Their type stands still, so their position can be read after the same
  // update.
  Update(ps);
  ASSERT_EQ(Count(ps), 2u);
  for (const RParticle& p : List(ps)) {
    EXPECT_EQ(p.type, d);
    EXPECT_DOUBLE_EQ(p.x, 39);  // where it died
    EXPECT_DOUBLE_EQ(p.y, 20);
  }
}

TEST_F(Particles, NegativeNumbersAreChances) {
  int32_t t = Type(), s = Type();
  // A number of -10 means one new particle with a chance of one in ten per update. The step type
  // has no step particles of its own, so the count grows linearly.
  Call("part_type_step", {double(t), -10, double(s)});
  int32_t ps = System();
  Call("part_particles_create", {double(ps), 0, 0, double(t), 1});
  Update(ps, 1000);
  // The 1 taken off is the parent. 1000 updates at one in ten give 100 on average with a standard
  // deviation of about 9.5, so 30 leaves room for a little over three deviations.
  EXPECT_NEAR(double(Count(ps) - 1), 100.0, 30.0);  // one in ten updates

  int32_t burst = System();
  int32_t e = Int("part_emitter_create", {double(burst)});
  Call("part_emitter_burst", {double(burst), double(e), double(t), -1});
  EXPECT_EQ(Count(burst), 1u);  // a chance of one in one
  // One in four over 399 bursts gives about 100 more, on top of the certain one from the burst
  // before.
  for (int i = 0; i < 399; ++i) Call("part_emitter_burst", {double(burst), double(e), double(t), -4});
  EXPECT_NEAR(double(Count(burst) - 1), 100.0, 30.0);
  Call("part_particles_create", {double(burst), 0, 0, double(t), -5});  // not a chance here: nothing
  // The value is far outside the range of a 32-bit integer and must neither flood the system nor
  // upset the count, so the same band is checked again.
  Call("part_emitter_burst", {double(burst), double(e), double(t), -1e300});
  EXPECT_NEAR(double(Count(burst) - 1), 100.0, 30.0);
}

TEST_F(Particles, SpeedIncrementStopsAParticleWithoutTurningItBack) {
  int32_t t = Type();
  Call("part_type_speed", {double(t), 1, 1, -0.5, 0});
  int32_t ps = System();
  Call("part_particles_create", {double(ps), 0, 0, double(t), 1});
  // The increment is applied before the move: speed falls from 1 to 0.5 first, and the particle
  // then travels 0.5 and not 1.
  Update(ps);
  EXPECT_DOUBLE_EQ(First(ps).speed, 0.5);
  EXPECT_DOUBLE_EQ(First(ps).x, 0.5);
  // Without a stop at zero the three further updates would bring the speed to 0.5 - 1.5 = -1 and
  // carry the particle back to the left.
  Update(ps, 3);
  EXPECT_DOUBLE_EQ(First(ps).speed, 0);
  EXPECT_DOUBLE_EQ(First(ps).x, 0.5);
  // The previous position is still brought up to date for a particle at rest, so it catches up
  // with x.
  EXPECT_DOUBLE_EQ(First(ps).xprevious, 0.5);
}

TEST_F(Particles, GravityBendsTheMotionAndWigglesLeaveItAlone) {
  int32_t t = Type();
  Call("part_type_gravity", {double(t), 0.5, 270});
  int32_t ps = System();
  Call("part_particles_create", {double(ps), 0, 0, double(t), 1});
  // Gravity is added before the move. The first update gives speed 0.5 and y 0.5, the second speed
  // 1 and y 1.5. Direction 270 is downwards, where y grows.
  Update(ps, 2);
  EXPECT_DOUBLE_EQ(First(ps).speed, 1);
  EXPECT_DOUBLE_EQ(First(ps).direction, 270);
  EXPECT_NEAR(First(ps).y, 1.5, 1e-12);
  EXPECT_NEAR(First(ps).x, 0, 1e-12);

  int32_t w = Type();
  // The last argument is the wiggle, 1 for the speed here and 30 degrees for the direction below.
  // It changes the step taken but not the stored speed and direction, so it does not build up from
  // update to update.
  Call("part_type_speed", {double(w), 2, 2, 0, 1});
  Call("part_type_direction", {double(w), 0, 0, 0, 30});
  int32_t ws = System();
  Call("part_particles_create", {double(ws), 0, 0, double(w), 20});
  Update(ws);
  bool varied = false;
  for (const RParticle& p : List(ws)) {
    EXPECT_EQ(p.speed, 2);  // the stored motion stays
    EXPECT_EQ(p.direction, 0);
    // The particles start at (0, 0), so after one update the distance from there is the length of
    // the step: 2 give or take 1.
    double step = std::hypot(p.x, p.y);
    EXPECT_GE(step, 1 - 1e-9);
    EXPECT_LE(step, 3 + 1e-9);
    varied = varied || std::abs(step - 2) > 0.01 || std::abs(p.y) > 0.01;
  }
  // The range checks above would also pass with no wiggle at all, so at least one particle has to
  // stray visibly from the plain step (2, 0).
  EXPECT_TRUE(varied);
}

TEST_F(Particles, AttractorsPullAndOnlyAdditiveOnesChangeTheMotion) {
  for (bool additive : {false, true}) {
    SCOPED_TRACE(additive ? "additive" : "shift only");
    int32_t t = Type();
    Call("part_type_speed", {double(t), 1, 1, 0, 0});
    int32_t ps = System();
    int32_t a = Int("part_attractor_create", {double(ps)});
    Call("part_attractor_position", {double(ps), double(a), 0, 0});
    // A force of 0.05 within a distance of 5. The final argument decides whether the pull is added
    // to the particle's own motion or only shifts its position.
    Call("part_attractor_force", {double(ps), double(a), 0.05, 5, 0, additive ? 1.0 : 0.0});
    Call("part_particles_create", {double(ps), -20, 3, double(t), 1});
    // At (-8, 3) the particle is about 8.5 away. On its line at height 3 it comes within 5 only
    // once x reaches -4.
    Update(ps, 12);  // still out of range: a straight line
    EXPECT_NEAR(First(ps).x, -8, 1e-9);
    EXPECT_NEAR(First(ps).y, 3, 1e-9);
    Update(ps, 40);  // passed by
    // A copy, because the values are compared with those after one more update, which changes the
    // particle in the list.
    RParticle after = First(ps);
    EXPECT_LT(after.y, 3 - 0.1);  // pulled towards the attractor either way
    if (!additive) {
      EXPECT_NEAR(after.direction, 0, 1e-9);
      EXPECT_NEAR(after.speed, 1, 1e-9);
    } else {
      // Directions run round at 360, so a slight turn the other way reads as, say, 350. Taking off
      // 360 makes that -10, and the absolute value is then the real size of the turn.
      EXPECT_GT(std::abs(after.direction - (after.direction > 180 ? 360 : 0)), 1);
    }
    Update(ps);  // out of range now: the motion it has, it keeps
    EXPECT_NEAR(First(ps).direction, after.direction, 1e-9);
    EXPECT_NEAR(First(ps).speed, after.speed, 1e-9);
  }
}

TEST_F(Particles, DeflectorsBounceFromThePreviousPosition) {
  // A zero in wantX or wantY means that the coordinate is not checked, not that it must be zero.
  // Kind 1 turns a direction d into 180 - d, kind 0 into 360 - d.
  const struct {
    int kind;
    double dir, friction, wantDir, wantX, wantY, wantSpeed;
  } cases[] = {
      {1, 0, 0, 180, -2, 0, 2},      // horizontal: back leftwards from x 0
      {1, 30, 0.5, 150, 0, 0, 1.5},  // x mirrored, friction taken off
      {0, 270, 0, 90, 0, -2, 2},     // vertical: back up from y 0
      {0, 90, 0, 270, 0, 0, 2},      // not wrapped: 360 - 90
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dir);
    int32_t t = Type();
    Call("part_type_speed", {double(t), 2, 2, 0, 0});
    Call("part_type_direction", {double(t), c.dir, c.dir, 0, 0});
    int32_t ps = System();
    int32_t d = Int("part_deflector_create", {double(ps)});
    Call("part_deflector_region", {double(ps), double(d), -10, 10, -10, 10});
    Call("part_deflector_kind", {double(ps), double(d), double(c.kind)});
    Call("part_deflector_friction", {double(ps), double(d), c.friction});
    // Starts inside the region, so the very first move is deflected. With direction 0 it is sent
    // back from x 0, not from the 2 it had reached, and ends at -2.
    Call("part_particles_create", {double(ps), 0, 0, double(t), 1});
    Update(ps);
    const RParticle& p = First(ps);
    EXPECT_NEAR(p.direction, c.wantDir, 1e-9);
    EXPECT_NEAR(p.speed, c.wantSpeed, 1e-9);
    // Friction lowers the stored speed but not this first step. In the 30 degree case x is -(2 *
    // cos 30) = -1.73, where a step at the lowered speed of 1.5 would give -1.30.
    if (c.kind == 1) { EXPECT_NEAR(p.x, -(2 * std::cos(c.dir * M_PI / 180)), 1e-9); }
    if (c.wantY != 0) { EXPECT_NEAR(p.y, c.wantY, 1e-9); }
    if (c.wantX != 0) { EXPECT_NEAR(p.x, c.wantX, 1e-9); }
  }
  // An empty region does nothing.
  int32_t t = Type();
  Call("part_type_speed", {double(t), 2, 2, 0, 0});
  int32_t ps = System();
  int32_t d = Int("part_deflector_create", {double(ps)});
  // The left edge, 10, lies right of the right edge, -10, so no position is inside and the
  // particle goes straight on to 2.
  Call("part_deflector_region", {double(ps), double(d), 10, -10, -10, 10});
  Call("part_particles_create", {double(ps), 0, 0, double(t), 1});
  Update(ps);
  EXPECT_DOUBLE_EQ(First(ps).x, 2);
}

TEST_F(Particles, AlphaAndColourFollowTheLife) {
  int32_t t = Type(10);
  // Alpha runs from 1 to 0 over the life of 10, a tenth less with each update.
  Call("part_type_alpha2", {double(t), 1, 0});
  int32_t ps = System();
  Call("part_particles_create", {double(ps), 0, 0, double(t), 1});
  EXPECT_DOUBLE_EQ(First(ps).alpha, 1);
  const double want[] = {0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 0.2, 0.1};
  for (double a : want) {
    Update(ps);
    EXPECT_NEAR(First(ps).alpha, a, 1e-12) << "age " << First(ps).age;
  }
  // The tenth update removes the particle, so an alpha of exactly 0 is never seen in the list.
  Update(ps);
  EXPECT_EQ(Count(ps), 0u);

  // part_particles_create_color: kept by the kinds without a gradient,
  // replaced by the gradient in the next update otherwise.
  const int32_t red = 0x0000FF, green = 0x00FF00, blue = 0xFF0000, given = 0x123456;
  // After one update of a life of 10 a particle is a tenth of the way along. Two colours are then
  // mixed at 0.1. Three colours split the life into two halves, so the same age is 0.2 of the way
  // from the first to the second.
  const struct {
    const char* fn;
    std::vector<double> colours;
    int32_t want;
  } kinds[] = {
      {"part_type_color1", {double(red)}, given},
      {"part_type_color2", {double(red), double(blue)}, MergeColour(red, blue, 0.1)},
      {"part_type_color3", {double(red), double(green), double(blue)}, MergeColour(red, green, 0.2)},
      {"part_type_color_rgb", {0, 255, 0, 255, 0, 255}, given},
      {"part_type_color_hsv", {0, 255, 0, 255, 0, 255}, given},
      {"part_type_color_mix", {double(red), double(blue)}, given},
  };
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.fn);
    int32_t ct = Type(10);
    std::vector<double> args = {double(ct)};
    // The type id comes first and the colours follow, so one call serves functions with one, two,
    // three or six further arguments.
    args.insert(args.end(), k.colours.begin(), k.colours.end());
    Call(k.fn, args);
    int32_t cs = System();
    Call("part_particles_create_color", {double(cs), 0, 0, double(ct), double(given), 1});
    // The given colour holds at creation for all the kinds; a gradient takes over only when the
    // particle is first updated.
    EXPECT_EQ(First(cs).colour, given);
    Update(cs);
    EXPECT_EQ(First(cs).colour, k.want);
  }
  // Colour ranges draw each channel within its range.
  int32_t rt = Type();
  // Three pairs of lowest and highest. Green has equal ends and so is fixed at 100, while red and
  // blue vary. Red sits in the lowest byte of the colour and blue in the third.
  Call("part_type_color_rgb", {double(rt), 10, 20, 100, 100, 200, 250});
  int32_t rs = System();
  Call("part_particles_create", {double(rs), 0, 0, double(rt), 50});
  for (const RParticle& p : List(rs)) {
    EXPECT_GE(p.colour & 0xFF, 10);
    EXPECT_LE(p.colour & 0xFF, 20);
    EXPECT_EQ((p.colour >> 8) & 0xFF, 100);
    EXPECT_GE(p.colour >> 16, 200);
    EXPECT_LE(p.colour >> 16, 250);
  }
}

TEST_F(Particles, BurstsFillTheirRegionWithTheExactNumber) {
  const char* shapes[] = {"rectangle", "ellipse", "diamond", "line"};
  for (int shape = 0; shape < 4; ++shape)
    for (int distr = 0; distr < 3; ++distr) {
      SCOPED_TRACE(std::string(shapes[shape]) + " distribution " + std::to_string(distr));
      int32_t t = Type();
      int32_t ps = System();
      int32_t e = Int("part_emitter_create", {double(ps)});
      // The region is twice as wide as it is high, so a mix-up of the axes shows up in the checks
      // below.
      Call("part_emitter_region", {double(ps), double(e), 0, 100, 0, 50, double(shape), double(distr)});
      Call("part_emitter_burst", {double(ps), double(e), double(t), 400});
      ASSERT_EQ(Count(ps), 400u);
      int middle = 0;
      for (const RParticle& p : List(ps)) {
        // Maps the region to -1..1 on both axes around its centre (50, 25). The ellipse then
        // becomes the unit circle and the diamond the set where |nx| + |ny| is at most 1.
        double nx = (p.x - 50) / 50, ny = (p.y - 25) / 25;
        EXPECT_LE(std::abs(nx), 1.0);
        EXPECT_LE(std::abs(ny), 1.0);
        if (shape == 1) { EXPECT_LE(nx * nx + ny * ny, 1 + 1e-9); }
        if (shape == 2) { EXPECT_LE(std::abs(nx) + std::abs(ny), 1 + 1e-9); }
        // The line runs along the diagonal from (0, 0) to (100, 50), which is y = x / 2.
        if (shape == 3) { EXPECT_NEAR(p.y, p.x / 2, 1e-9); }
        if (std::abs(nx) < 1.0 / 3) ++middle;
      }
      // A third of the width holds a third of a linear spread, more of a
      // gaussian one and less of an inverse gaussian one.
      if (shape == 0 && distr == 0) { EXPECT_NEAR(middle, 133, 40); }
      // The middle third is counted only for the rectangle and the line. In an ellipse or diamond
      // the shape itself crowds particles towards the middle, whatever the distribution.
      if (shape == 0 && distr == 1) { EXPECT_GT(middle, 200); }
      if (shape == 3 && distr == 2) { EXPECT_LT(middle, 100); }
    }
}

TEST_F(Particles, StreamsBurstInEveryUpdateUntilStopped) {
  int32_t t = Type();
  int32_t ps = System();
  int32_t e = Int("part_emitter_create", {double(ps)});
  Call("part_emitter_region", {double(ps), double(e), 0, 10, 0, 10, 0, 0});
  Call("part_emitter_stream", {double(ps), double(e), double(t), 5});
  Update(ps, 4);
  EXPECT_EQ(Count(ps), 20u);
  // A number of 0 stops the stream and leaves the 20 particles already made alone.
  Call("part_emitter_stream", {double(ps), double(e), double(t), 0});
  Update(ps, 4);
  EXPECT_EQ(Count(ps), 20u);
  // One particle with a chance of one in two per update, so about 100 over 200 updates; the 20
  // from before are taken off the count.
  Call("part_emitter_stream", {double(ps), double(e), double(t), -2});
  Update(ps, 200);
  EXPECT_NEAR(double(Count(ps) - 20), 100.0, 30.0);
}

TEST_F(Particles, DestroyersRemoveWhatLiesInsideTheirShape) {
  const char* shapes[] = {"rectangle", "ellipse", "diamond", "line"};
  for (int shape = 0; shape < 4; ++shape) {
    SCOPED_TRACE(shapes[shape]);
    int32_t t = Type();
    int32_t ps = System();
    int32_t e = Int("part_emitter_create", {double(ps)});
    Call("part_emitter_region", {double(ps), double(e), 0, 100, 0, 100, 0, 0});
    Call("part_emitter_stream", {double(ps), double(e), double(t), 10});
    int32_t d = Int("part_destroyer_create", {double(ps)});
    Call("part_destroyer_region", {double(ps), double(d), 0, 50, 0, 100, double(shape)});
    // 20 updates of 10 particles make 200 in all. They stand still, so a particle's place never
    // changes between its creation and the destroyer's first look at it.
    Update(ps, 20);
    int fresh = 0, kept = 0;
    for (const RParticle& p : List(ps)) {
      // In one update the destroyers act before the emitters stream. The last 10 particles have
      // therefore not been tested yet and may rightly lie inside the shape.
      if (p.age == 0) {
        ++fresh;  // streamed after the destroyers acted
        continue;
      }
      ++kept;
      // Here the mapping is to the destroyer's region, centred on (25, 50), and not to the
      // emitter's.
      double nx = (p.x - 25) / 25, ny = (p.y - 50) / 50;
      bool inBox = p.x <= 50;
      bool inShape = shape == 0 ? inBox : shape == 1 ? nx * nx + ny * ny <= 1 : std::abs(nx) + std::abs(ny) <= 1;
      if (shape != 3) { EXPECT_FALSE(inBox && inShape) << p.x << "," << p.y; }
    }
    EXPECT_EQ(fresh, 10);
    if (shape == 3) EXPECT_EQ(kept, 190);  // a line destroys nothing
    else EXPECT_LT(kept, 190 * (shape == 0 ? 0.65 : 0.85));
  }
}

TEST_F(Particles, ChangersTurnParticlesIntoTheOtherType) {
  for (int kind = 0; kind < 3; ++kind) {
    SCOPED_TRACE(kind);
    int32_t a = Type(), b = Type(7);
    Call("part_type_color1", {double(a), 0x0000FF});
    Call("part_type_color1", {double(b), 0xFF0000});
    Call("part_type_size", {double(b), 2, 2, 0, 0});
    Call("part_type_speed", {double(b), 3, 3, 0, 0});
    // Direction 90 is straight up, so a changed particle that moves keeps its x, and x still tells
    // which side of the region's edge it was on.
    Call("part_type_direction", {double(b), 90, 90, 0, 0});
    int32_t ps = System();
    int32_t e = Int("part_emitter_create", {double(ps)});
    Call("part_emitter_region", {double(ps), double(e), 0, 100, 0, 100, 0, 0});
    Call("part_emitter_burst", {double(ps), double(e), double(a), 100});
    int32_t c = Int("part_changer_create", {double(ps)});
    Call("part_changer_region", {double(ps), double(c), 0, 50, 0, 100, 0});
    Call("part_changer_types", {double(ps), double(c), double(a), double(b)});
    Call("part_changer_kind", {double(ps), double(c), double(kind)});
    Update(ps);
    // Particles are changed in place: none are added or lost, even when the new life is a short
    // one.
    ASSERT_EQ(Count(ps), 100u);
    int changed = 0;
    for (const RParticle& p : List(ps)) {
      if (p.type == a) {
        EXPECT_GT(p.x, 50);
        EXPECT_EQ(p.colour, 0x0000FF);
        continue;
      }
      ++changed;
      // The type number changes with all three kinds; the kind decides only which of the new
      // type's properties are drawn afresh.
      EXPECT_EQ(p.type, b);
      EXPECT_LE(p.x, 50);
      EXPECT_EQ(p.colour, kind == 2 ? 0x0000FF : 0xFF0000);   // the shape goes with kinds 0 and 1
      EXPECT_EQ(p.size, kind == 2 ? 1.0 : 2.0);
      EXPECT_EQ(p.speed, kind == 1 ? 0.0 : 3.0);              // the motion with kinds 0 and 2
      EXPECT_EQ(p.life, kind == 0 ? 7 : 100000);              // all of it with kind 0
    }
    // The region covers the left half of the emitter's area, so about 50 of the 100 are expected
    // to change.
    EXPECT_GT(changed, 30);
    EXPECT_LT(changed, 70);
  }
}

TEST_F(Particles, AutomaticUpdateAndDestroyedTypes) {
  int32_t t = Type(), u = Type();
  Call("part_type_speed", {double(t), 1, 1, 0, 0});
  int32_t on = System(), off = System();
  Call("part_system_automatic_update", {double(off), 0});
  Call("part_particles_create", {double(on), 0, 0, double(t), 1});
  Call("part_particles_create", {double(off), 0, 0, double(t), 1});
  Call("part_particles_create", {double(off), 0, 0, double(u), 2});
  // Moves only the systems that still have automatic updating on. The other one waits for an
  // explicit part_system_update, which works regardless of the setting.
  UpdateAutomaticSystems();
  EXPECT_EQ(First(on).x, 1);
  EXPECT_EQ(First(off).x, 0);
  Update(off);
  EXPECT_EQ(First(off).x, 1);
  // A destroyed type takes its particles along: its slot may be taken by
  // another type at once.
  Call("part_type_destroy", {double(t)});
  EXPECT_EQ(Count(on), 0u);
  // Only the particle of the destroyed type goes; the two of the other type stay in the same
  // system.
  EXPECT_EQ(Count(off), 2u);
  EXPECT_EQ(Int("part_particles_count", {double(off)}), 2);
  Call("part_particles_clear", {double(off)});
  EXPECT_EQ(Count(off), 0u);
}

TEST_F(Particles, AHugeNumberStopsAtTheSystemsLimit) {
  int32_t t = Type(), s = Type();
  int32_t ps = System();
  // 1e15 does not fit a 32-bit integer, so the number has to be limited as a double before it is
  // used as a count.
  Call("part_particles_create", {double(ps), 0, 0, double(t), 1e15});
  EXPECT_EQ(Count(ps), kMaxParticlesPerSystem);
  // Step particles that multiply cannot pass it either.
  Call("part_particles_clear", {double(ps)});
  Call("part_type_step", {double(s), 50, double(s)});
  Call("part_particles_create", {double(ps), 0, 0, double(s), 1});
  // With 50 new ones per particle the number grows 51-fold in each update. Five updates would make
  // about 345 million, so the limit has to hold inside the update as well as in the create call.
  Update(ps, 5);
  EXPECT_EQ(Count(ps), kMaxParticlesPerSystem);
}

TEST_F(Particles, DepthOrderForRoomDrawing) {
  // With no systems there is no depth to draw at, and this constant says so. It is also what ends
  // the walk downwards below.
  EXPECT_EQ(HighestDrawDepth(), kNoParticleDepth);
  int32_t a = System(), b = System(), c = System(), hidden = System();
  Call("part_system_depth", {double(a), 5});
  Call("part_system_depth", {double(b), -3});
  Call("part_system_depth", {double(c), 5.005});
  // The highest depth of the four, but automatic drawing is switched off next, so the walk has to
  // start at 5.005 instead.
  Call("part_system_depth", {double(hidden), 10});
  Call("part_system_automatic_draw", {double(hidden), 0});
  EXPECT_EQ(HighestDrawDepth(), 5.005);
  EXPECT_EQ(NextDrawDepthBelow(5.005), 5);
  EXPECT_EQ(NextDrawDepthBelow(5), -3);
  EXPECT_EQ(NextDrawDepthBelow(-3), kNoParticleDepth);
  // Nearly equal depths are gathered together: 5.005 counts as 5 here, although the walk above
  // tells the two apart. Within a depth the systems come in the order of their creation.
  std::vector<RParticleSystem*> at5 = SystemsAtDepth(5);
  ASSERT_EQ(at5.size(), 2u);
  EXPECT_EQ(at5[0], ParticleSystem(a));
  EXPECT_EQ(at5[1], ParticleSystem(c));
  // Clearing a system puts its settings back.
  Call("part_system_clear", {double(a)});
  EXPECT_EQ(ParticleSystem(a)->depth, 0);
}

// A game that names a missing function anywhere cannot start at all.
TEST_F(Particles, EveryParticleAndEffectNameIsRegistered) {
  // The list is kept by hand, so a newly added particle function is covered only once its name is
  // entered here.
  const char* names[] = {
      "action_effect",
      "action_partemit_burst",
      "action_partemit_create",
      "action_partemit_destroy",
      "action_partemit_stream",
      "action_partsyst_clear",
      "action_partsyst_create",
      "action_partsyst_destroy",
      "action_parttype_color",
      "action_parttype_create",
      "action_parttype_create_old",
      "action_parttype_gravity",
      "action_parttype_life",
      "action_parttype_secondary",
      "action_parttype_speed",
      "effect_clear",
      "effect_create_above",
      "effect_create_below",
      "part_attractor_clear",
      "part_attractor_create",
      "part_attractor_destroy",
      "part_attractor_destroy_all",
      "part_attractor_exists",
      "part_attractor_force",
      "part_attractor_position",
      "part_changer_clear",
      "part_changer_create",
      "part_changer_destroy",
      "part_changer_destroy_all",
      "part_changer_exists",
      "part_changer_kind",
      "part_changer_region",
      "part_changer_types",
      "part_deflector_clear",
      "part_deflector_create",
      "part_deflector_destroy",
      "part_deflector_destroy_all",
      "part_deflector_exists",
      "part_deflector_friction",
      "part_deflector_kind",
      "part_deflector_region",
      "part_destroyer_clear",
      "part_destroyer_create",
      "part_destroyer_destroy",
      "part_destroyer_destroy_all",
      "part_destroyer_exists",
      "part_destroyer_region",
      "part_emitter_burst",
      "part_emitter_clear",
      "part_emitter_create",
      "part_emitter_destroy",
      "part_emitter_destroy_all",
      "part_emitter_exists",
      "part_emitter_region",
      "part_emitter_stream",
      "part_particles_clear",
      "part_particles_count",
      "part_particles_create",
      "part_particles_create_color",
      "part_system_automatic_draw",
      "part_system_automatic_update",
      "part_system_clear",
      "part_system_create",
      "part_system_depth",
      "part_system_destroy",
      "part_system_draw_order",
      "part_system_drawit",
      "part_system_exists",
      "part_system_position",
      "part_system_update",
      "part_type_alpha",
      "part_type_alpha1",
      "part_type_alpha2",
      "part_type_alpha3",
      "part_type_blend",
      "part_type_clear",
      "part_type_color",
      "part_type_color1",
      "part_type_color2",
      "part_type_color3",
      "part_type_color_hsv",
      "part_type_color_mix",
      "part_type_color_rgb",
      "part_type_create",
      "part_type_death",
      "part_type_destroy",
      "part_type_direction",
      "part_type_exists",
      "part_type_gravity",
      "part_type_life",
      "part_type_orientation",
      "part_type_scale",
      "part_type_shape",
      "part_type_size",
      "part_type_speed",
      "part_type_sprite",
      "part_type_step",
  };
  // The lookup gives an index, with 0 a valid one and a negative result for an unknown name.
  // EXPECT lets the loop go on, so one run reports all the names that are missing.
  for (const char* name : names) EXPECT_GE(FindBuiltinFunction(name), 0) << name;
}

}  // namespace
