/*
 * Moves background images between a file, the CBackground in memory and the texture made from it.
 * Writing and reading mirror each other around one compressed block. Reading a file drops the old
 * texture and makes no new one, so CreateBackgroundTexture has to follow before the new image has
 * a texture.
 */
#include "graphics/backgrounds.h"

#include "base/byte_stream.h"
#include "gamedata/background.h"
#include "gamedata/game_data.h"
#include "gamedata/resource_file.h"
#include "graphics/textures.h"
#include "platform/files.h"
#include "world/game_globals.h"

namespace {
constexpr int32_t kBackgroundFileVersion = 710;
}

void FreeBackgroundTexture(CBackground& b) {
  FreeTexture(b.texture);
  b.texture = -1;
}

void CreateBackgroundTexture(CBackground& b) {
  // Frees first, so making a texture twice replaces the old one; -1 marks a background without
  // one.
  FreeBackgroundTexture(b);
  b.texture = TextureFromBitmap(&b.image);
}

void PrepareBackgroundTextures() {
  CGameData* data = GameData();
  if (!data) return;
  for (size_t i = 0; i < data->backgrounds.Count(); ++i)
    if (CBackground* b = data->backgrounds.Get(int64_t(i))) CreateBackgroundTexture(*b);
}

bool ReadBackgroundFile(const std::vector<uint8_t>& bytes, CBackground& target) {
  try {
    CStream file(bytes);
    if (file.Remaining() < 4 || file.ReadInt() != kResourceFileMagic) return false;
    std::unique_ptr<CStream> s = file.ReadCompressed();
    if (s->ReadInt() != kBackgroundFileVersion) return false;
    // Settings of the editor that the runner does not use.
    s->ReadBool();
    for (int i = 0; i < 6; ++i) s->ReadInt();
    TBitmap32 image;
    image.LoadRecord(*s);
    BleedIntoTransparent(image);
    // Reached only once the whole image is read, so an earlier failure leaves the target's image
    // and texture alone.
    FreeBackgroundTexture(target);
    target.image = std::move(image);
    return true;
  } catch (const StreamError&) {
    return false;
  }
}

bool LoadBackgroundFile(const std::string& path, CBackground& target) {
  std::vector<uint8_t> bytes;
  if (!platform::ReadWholeFile(path, bytes)) return false;
  return ReadBackgroundFile(bytes, target);
}

std::vector<uint8_t> BackgroundFileBytes(const CBackground& b) {
  CStream s;
  s.WriteInt(kBackgroundFileVersion);
  // Fills the flag and the six numbers that ReadBackgroundFile skips; the counts must match, or
  // the image is read from the wrong place.
  s.WriteBool(false);
  for (int i = 0; i < 6; ++i) s.WriteInt(0);
  b.image.SaveRecord(s);
  CStream file;
  file.WriteInt(kResourceFileMagic);
  file.WriteCompressed(s);
  return file.TakeBuffer();
}

bool SaveBackgroundFile(const std::string& path, const CBackground& b) {
  return platform::WriteWholeFile(path, BackgroundFileBytes(b));
}
