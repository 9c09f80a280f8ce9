/*
 * Keeps a sprite's texture ids in step with its images and converts sprites to and from the bytes
 * of a sprite file. A file is a magic number followed by one compressed block with version,
 * origin, images and mask parameters; reader and writer must keep the same field order. Reading
 * makes no textures, so callers run CreateSpriteTextures afterwards.
 */
#include "graphics/sprites.h"

#include "base/byte_stream.h"
#include "gamedata/game_data.h"
#include "gamedata/resource_file.h"
#include "gamedata/sprite.h"
#include "graphics/textures.h"
#include "platform/files.h"
#include "world/game_globals.h"

namespace {
constexpr int32_t kSpriteFileVersion = 800;
}

void FreeSpriteTextures(CSprite& s) {
  for (int& t : s.textures) {
    FreeTexture(t);
    t = -1;
  }
  // Leaves one -1 per current image, whatever the old length was, so CreateSpriteTextures can
  // index the list by subimage. Calling this twice frees nothing twice.
  s.textures.assign(s.images.size(), -1);
}

void CreateSpriteTextures(CSprite& s) {
  FreeSpriteTextures(s);
  for (size_t i = 0; i < s.images.size(); ++i) {
    s.textures[i] = TextureFromBitmap(&s.images[i]);
    PreloadTexture(s.textures[i]);
  }
}

bool ReadSpriteFile(const std::vector<uint8_t>& bytes, CSprite& target) {
  try {
    CStream file(bytes);
    if (file.Remaining() < 4 || file.ReadInt() != kResourceFileMagic) return false;
    std::unique_ptr<CStream> s = file.ReadCompressed();
    if (s->ReadInt() != kSpriteFileVersion) return false;
    CSprite sprite;
    sprite.originX = s->ReadInt();
    sprite.originY = s->ReadInt();
    int32_t n = s->ReadInt();
    if (n < 0) return false;
    for (int32_t i = 0; i < n; ++i) {
      // Stops a large stored count as soon as the data runs out.
      if (s->Remaining() < 4) return false;
      TBitmap32& img = sprite.images.emplace_back();
      img.LoadRecord(*s);
      BleedIntoTransparent(img);
    }
    RMaskParams p;
    p.shape = s->ReadInt();
    p.tolerance = s->ReadInt();
    bool separate = s->ReadBool();
    p.boxKind = s->ReadInt();
    // Stored as left, right, bottom, top; SpriteFileBytes writes the same order.
    p.manual.left = s->ReadInt();
    p.manual.right = s->ReadInt();
    p.manual.bottom = s->ReadInt();
    p.manual.top = s->ReadInt();
    sprite.BuildMasks(separate, p);
    sprite.textures.assign(sprite.images.size(), -1);
    // The old textures belong to the old images.
    FreeSpriteTextures(target);
    // The target is touched only now, after all reading has succeeded, so a StreamError thrown
    // earlier leaves it whole.
    target = std::move(sprite);
    return true;
  } catch (const StreamError&) {
    return false;
  }
}

bool LoadSpriteFile(const std::string& path, CSprite& target) {
  std::vector<uint8_t> bytes;
  if (!platform::ReadWholeFile(path, bytes)) return false;
  return ReadSpriteFile(bytes, target);
}

std::vector<uint8_t> SpriteFileBytes(const CSprite& sp) {
  CStream s;
  s.WriteInt(kSpriteFileVersion);
  s.WriteInt(sp.originX);
  s.WriteInt(sp.originY);
  s.WriteInt(int32_t(sp.images.size()));
  for (const TBitmap32& img : sp.images) img.SaveRecord(s);
  const RMaskParams& p = sp.maskParams;
  s.WriteInt(p.shape);
  s.WriteInt(p.tolerance);
  s.WriteBool(sp.separateMasks);
  s.WriteInt(p.boxKind);
  s.WriteInt(p.manual.left);
  s.WriteInt(p.manual.right);
  s.WriteInt(p.manual.bottom);
  s.WriteInt(p.manual.top);
  CStream file;
  file.WriteInt(kResourceFileMagic);
  file.WriteCompressed(s);
  return file.TakeBuffer();
}

bool SaveSpriteFile(const std::string& path, const CSprite& s) {
  return platform::WriteWholeFile(path, SpriteFileBytes(s));
}
