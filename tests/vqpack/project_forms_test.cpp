// The project's shorthand forms: sprites cut from one strip picture, sound
// volumes given as a linear gain, and which files in a resource folder the
// listing rule leaves alone.
#include <gtest/gtest.h>

#include <cmath>

#include "testing/pack_support.h"
#include "vqpack/png_files.h"
#include "vqpack/project_format.h"

namespace {

using namespace packtest;

void WriteProject(const std::string& dir, const std::string& lists) {
  WriteText(dir + "/project.json", "{" + lists + R"(, "objects": ["obj"], "rooms": ["rm"]})");
  WriteText(dir + "/objects/obj.json", "{}");
  WriteText(dir + "/rooms/rm.json", "{}");
}

// A 3 x 2 grid of 4 x 3 frames; every pixel tells its frame and place.
TBitmap32 GridPicture() {
  TBitmap32 p(12, 6);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 12; ++x) {
      uint32_t frame = uint32_t(y / 3 * 3 + x / 4);
      p.SetPixel(x, y, 0xFF000000u | frame << 16 | uint32_t(x % 4) << 8 | uint32_t(y % 3));
    }
  return p;
}

TEST(PackStrip, FramesAreCutRowByRow) {
  struct Case {
    const char* strip;
    int frames, width, height;
  };
  const Case cases[] = {
      {R"({"image": "grid.png", "count": 5, "columns": 3})", 5, 4, 3},  // the last row not full
      {R"({"image": "grid.png", "count": 6, "columns": 3})", 6, 4, 3},
      {R"({"image": "grid.png", "count": 3})", 3, 4, 6},  // one row: each frame the picture's height
  };
  for (const Case& c : cases) {
    std::string dir = TempDir("strip") + "/p";
    WriteProject(dir, R"("sprites": ["spr"])");
    WriteText(dir + "/sprites/spr.json", std::string(R"({"origin_x": 2, "strip": )") + c.strip + "}");
    auto png = vqpack::EncodePng(GridPicture());
    WriteText(dir + "/sprites/grid.png", std::string(png.begin(), png.end()));
    CGameData g;
    ASSERT_NO_THROW(vqpack::BuildProject(dir, g)) << c.strip;
    const CSprite* s = g.sprites.Get(0);
    ASSERT_EQ(s->images.size(), size_t(c.frames)) << c.strip;
    EXPECT_EQ(s->originX, 2);
    EXPECT_EQ(s->masks.size(), 1u);
    TBitmap32 grid = GridPicture();
    for (int i = 0; i < c.frames; ++i) {
      const TBitmap32& f = s->images[size_t(i)];
      ASSERT_EQ(f.Width(), c.width) << c.strip << " frame " << i;
      ASSERT_EQ(f.Height(), c.height) << c.strip << " frame " << i;
      int columns = 12 / c.width;
      EXPECT_TRUE(f == grid.Part(i % columns * c.width, i / columns * c.height, c.width, c.height))
          << c.strip << " frame " << i;
    }
  }
}

// Volume v plays at (v - 1) x 96 dB; a gain g is 20 log10(g) dB.
TEST(PackSoundGain, GainBecomesTheStoredVolume) {
  struct Case {
    double gain, volume;
  };
  const Case cases[] = {
      {1.0, 1.0}, {0.5, 1.0 - 6.0206 / 96.0}, {0.1, 1.0 - 20.0 / 96.0}, {1e-5, 0.0}, {0.0, 0.0},
  };
  for (const Case& c : cases) EXPECT_NEAR(vqpack::VolumeFromGain(c.gain), c.volume, 1e-5) << c.gain;
  // The runner's scale: volume 0.7 is -28.8 dB (hundredths: -2880); gain 0.5 is -6.02 dB.
  EXPECT_EQ(std::lround(vqpack::VolumeFromGain(0.5) * 9600.0) - 9600, -602);

  std::string dir = TempDir("gain") + "/p";
  WriteProject(dir, R"("sounds": ["loud", "half", "plain"])");
  WriteText(dir + "/sounds/loud.json", R"({"volume": 0.7})");
  WriteText(dir + "/sounds/half.json", R"({"gain": 0.5})");
  WriteText(dir + "/sounds/plain.json", "{}");
  CGameData g;
  ASSERT_NO_THROW(vqpack::BuildProject(dir, g));
  EXPECT_EQ(g.sounds.Get(0)->volume, 0.7);
  EXPECT_DOUBLE_EQ(g.sounds.Get(1)->volume, vqpack::VolumeFromGain(0.5));
  EXPECT_EQ(g.sounds.Get(2)->volume, 1.0);
}

// Only a kind's own resource files count: code, pictures, hidden files,
// sub-folders and files read by another resource are not resources.
TEST(PackUnlisted, OtherFilesInResourceFoldersAreAllowed) {
  std::string dir = TempDir("unlisted_ok") + "/p";
  WriteText(dir + "/project.json", R"({"scripts": [{"name": "scr odd", "file": "scripts/odd.txt"}],
                                       "objects": ["obj"], "rooms": ["rm"]})");
  WriteText(dir + "/scripts/odd.txt", "return 1;");
  WriteText(dir + "/scripts/shared.txt", "x = 2;");  // code of an action, not a script
  WriteText(dir + "/objects/obj.json",
            R"({"events": [{"type": "create", "actions": [{"code": "../scripts/shared.txt"}]}]})");
  WriteText(dir + "/objects/notes.md", "what obj does");
  WriteText(dir + "/objects/.#obj.json", "an editor's lock file");
  WriteText(dir + "/objects/old/obj_old.json", "{}");
  WriteText(dir + "/rooms/rm.json", "{}");
  WriteText(dir + "/rooms/rm.create.txt", "unused code");
  CGameData g;
  EXPECT_NO_THROW(vqpack::BuildProject(dir, g));

  // The same project with a stray object: named as what is unlisted.
  WriteText(dir + "/objects/obj_b.json", "{}");
  WriteText(dir + "/objects/obj_a.json", "{}");
  try {
    CGameData g2;
    vqpack::BuildProject(dir, g2);
    ADD_FAILURE() << "an unlisted object was accepted";
  } catch (const vqpack::ProjectError& e) {
    EXPECT_EQ(e.Field(), "objects");
    EXPECT_NE(e.Problem().find("/objects/obj_a.json\" is in the project folder"), std::string::npos) << e.what();
  }
}

}  // namespace
