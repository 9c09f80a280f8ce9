// Graphics tests without a GPU: a game in memory with a current room, the
// recording device installed, and small sprites and backgrounds.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/runtime_reset.h"
#include "gamedata/background.h"
#include "gamedata/game_data.h"
#include "gamedata/sprite.h"
#include "graphics/backgrounds.h"
#include "graphics/display.h"
#include "graphics/draw.h"
#include "graphics/renderer.h"
#include "graphics/sprites.h"
#include "graphics/textures.h"
#include "platform/null/recording_device.h"
#include "script/error_report.h"
#include "world/game_globals.h"
#include "world/game_world.h"
#include "world/room_state.h"

class SpriteTest : public ::testing::Test {
 protected:
  CGameData data;
  platform::CRecordDevice device{1024, 768};

  void SetUp() override {
    ResetRuntime();
    InstallDevice(&device);
    AttachWorld(&data);
    auto room = std::make_unique<CRoom>();
    room->width = 200;
    room->height = 100;
    data.rooms.Add(std::move(room), "room0");
    data.roomOrder = {0};
    World().states.resize(1);
    World().states[0] = std::make_unique<CRoomState>();
    World().states[0]->AssignFrom(*data.rooms.Get(0));
    World().room = 0;
  }

  void TearDown() override {
    FlushBatch();
    AttachWorld(nullptr);
    InstallDevice(nullptr);
    ResetErrorReports();
  }

  CRoomState& Room() { return *World().states[0]; }

  // A sprite of `count` w x h subimages, subimage k filled with colour k+1
  // (opaque), textures made.
  int AddSprite(int w, int h, int count, int ox = 0, int oy = 0) {
    auto s = std::make_unique<CSprite>();
    s->originX = ox;
    s->originY = oy;
    for (int k = 0; k < count; ++k) {
      TBitmap32& b = s->images.emplace_back(w, h);
      for (auto& p : b.PixelVector()) p = 0xFF000000u | uint32_t(k + 1);
    }
    s->BuildMasks(false, RMaskParams{});
    CreateSpriteTextures(*s);
    return data.sprites.Add(std::move(s), "spr" + std::to_string(data.sprites.Count()));
  }

  int AddBackground(int w, int h) {
    auto b = std::make_unique<CBackground>();
    b->image.SetSize(w, h);
    for (auto& p : b->image.PixelVector()) p = 0xFF808080u;
    CreateBackgroundTexture(*b);
    return data.backgrounds.Add(std::move(b), "back" + std::to_string(data.backgrounds.Count()));
  }

  // The recorded quads (4 corners each, in drawing order) after a flush.
  struct RQuad {
    platform::DeviceTexture texture;
    std::vector<platform::RVertex> v;  // top-left, top-right, bottom-right, bottom-left
  };
  std::vector<RQuad> Quads() {
    FlushBatch();
    std::vector<RQuad> out;
    for (const auto& d : device.draws) {
      // Batched quads come as triangle lists of 6 vertices per quad.
      if (d.kind == platform::PrimitiveKind::TriangleList && d.vertices.size() % 6 == 0) {
        for (size_t i = 0; i < d.vertices.size(); i += 6) out.push_back({d.texture, QuadCorners(&d.vertices[i])});
      } else if (d.kind == platform::PrimitiveKind::TriangleFan && d.vertices.size() == 4) {
        out.push_back({d.texture, d.vertices});
      }
    }
    return out;
  }

  static std::vector<platform::RVertex> QuadCorners(const platform::RVertex* tri) {
    // Triangles (0, 1, 2) and (0, 2, 3) of the fan.
    return {tri[0], tri[1], tri[2], tri[5]};
  }
};
