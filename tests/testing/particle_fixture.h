// Particle tests: a world with one room, the particle functions and
// actions reached through the function registry by their game names (so a
// name that is not registered fails the test), a fixed seed, and direct
// reads of the particles.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/random.h"
#include "script/error_report.h"
#include "script/function_registry.h"
#include "testing/world_fixture.h"
#include "world/particle_systems.h"

class ParticleTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    SetRandomSeed(12345);
  }

  // Calls a registered function; the non-fatal error it reports, if any,
  // goes to `error`.
  RValue Call(const char* name, std::vector<double> args, std::string* error = nullptr) {
    int32_t id = FindBuiltinFunction(name);
    EXPECT_GE(id, 0) << name << " is not registered";
    RValue result;
    if (id < 0) return result;
    RValue slots[kMaxArguments];
    for (size_t i = 0; i < args.size() && i < size_t(kMaxArguments); ++i) slots[i] = RValue(args[i]);
    SetErrorSettings(RErrorSettings{false, false, false});
    ResetErrorReports();
    BuiltinFunctionHandler(id)(nullptr, nullptr, int(args.size()), result, slots);
    std::string reported = ErrorOccurred() ? ErrorLast() : std::string();
    ResetErrorReports();
    if (error) *error = reported;
    else EXPECT_EQ(reported, "") << name;
    return result;
  }
  int32_t Int(const char* name, std::vector<double> args) { return int32_t(Call(name, std::move(args)).real); }

  static std::vector<RParticle>& List(int32_t ps) { return ParticleSystem(ps)->particles; }
  static size_t Count(int32_t ps) { return ParticleSystem(ps) ? List(ps).size() : 0; }
  void Update(int32_t ps, int times = 1) {
    for (int i = 0; i < times; ++i) Call("part_system_update", {double(ps)});
  }
};
