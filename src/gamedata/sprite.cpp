/*
 * Holds a sprite's subimages with their collision masks and answers hit tests on them. Load or
 * BuildMasks fills the masks, either one per image or a single shared one. MaskOf picks the mask
 * for a subimage, and the collision methods write the sprite's origin into their own copy of the
 * placement before handing the test to TMask.
 */
#include "gamedata/sprite.h"

#include <algorithm>

#include "base/byte_stream.h"

namespace {
constexpr int32_t kSpriteVersion = 800;
}

void CSprite::BoundingBox(int& l, int& t, int& r, int& b) const {
  if (images.empty() || masks.empty()) { l = t = r = b = 0; return; }
  if (!separateMasks) {
    l = masks[0].left; t = masks[0].top; r = masks[0].right; b = masks[0].bottom;
    return;
  }
  // Starts from an inverted box so that the masks decide it. For a width of 32, l starts at 31 and
  // r at 0; masks spanning 4..20 and 2..10 then give 2..20.
  l = Width() - 1; t = Height() - 1; r = 0; b = 0;
  for (const auto& m : masks) {
    l = std::min(l, m.left); t = std::min(t, m.top);
    r = std::max(r, m.right); b = std::max(b, m.bottom);
  }
}

bool CSprite::Load(CStream& s) {
  images.clear();
  masks.clear();
  textures.clear();
  if (s.ReadInt() != kSpriteVersion) return false;
  originX = s.ReadInt();
  originY = s.ReadInt();
  int32_t n = s.ReadInt();
  if (n < 0) return false;
  for (int32_t i = 0; i < n; ++i) {
    // Stops a count larger than the data from adding images once the stream has run out.
    if (s.Remaining() < 4) throw StreamError("Stream read error");
    images.emplace_back().LoadRecord(s);
  }
  separateMasks = s.ReadBool();
  // A sprite without images has no mask in its record, not even the shared one.
  if (n > 0) {
    int32_t count = separateMasks ? n : 1;
    for (int32_t i = 0; i < count; ++i) masks.emplace_back().LoadRecord(s);
  }
  // Texture ids are not stored, so each image starts with none.
  textures.assign(images.size(), -1);
  return true;
}

void CSprite::Save(CStream& s) const {
  s.WriteInt(kSpriteVersion);
  s.WriteInt(originX);
  s.WriteInt(originY);
  s.WriteInt(int32_t(images.size()));
  for (const auto& img : images) img.SaveRecord(s);
  s.WriteBool(separateMasks);
  if (!images.empty()) {
    // Must equal the number of masks Load will read; an empty mask stands in for a missing one to
    // keep the layout.
    size_t count = separateMasks ? images.size() : 1;
    for (size_t i = 0; i < count; ++i) {
      if (i < masks.size()) masks[i].SaveRecord(s);
      else TMask{}.SaveRecord(s);
    }
  }
}

int CSprite::WrapSubimage(int64_t subimage, int64_t count) {
  if (count <= 0) return 0;
  int64_t r = subimage % count;
  // The remainder takes the sign of the dividend: with 4 images, -1 % 4 is -1 and becomes 3, while
  // 9 gives 1.
  if (r < 0) r += count;
  return int(r);
}

void CSprite::BuildMasks(bool separate, const RMaskParams& p) {
  separateMasks = separate;
  maskParams = p;
  masks.clear();
  if (separate) {
    for (const TBitmap32& img : images) masks.emplace_back().Build(&img, p);
    return;
  }
  // Without images one mask is still built, from null, but MaskOf returns null because it looks at
  // images first.
  masks.emplace_back().Build(images.empty() ? nullptr : &images[0], p);
  for (size_t i = 1; i < images.size(); ++i) masks[0].Merge(images[i], p);
}

const TMask* CSprite::MaskOf(int64_t subimage) const {
  if (images.empty() || masks.empty()) return nullptr;
  if (!separateMasks) return &masks[0];
  size_t i = size_t(WrapSubimage(subimage, int64_t(images.size())));
  // The vectors are public and may differ in length, so the index is checked against masks as
  // well.
  return i < masks.size() ? &masks[i] : nullptr;
}

namespace {
void SetOrigin(const CSprite& s, RMaskPlacement& p) {
  p.ox = s.originX;
  p.oy = s.originY;
}
}  // namespace

bool CSprite::CollideMasks(int64_t subimage, RMaskPlacement p, const CSprite& other, int64_t otherSubimage,
                           RMaskPlacement po) const {
  const TMask* a = MaskOf(subimage);
  const TMask* b = other.MaskOf(otherSubimage);
  // A missing mask on either side means no collision.
  if (!a || !b) return false;
  SetOrigin(*this, p);
  SetOrigin(other, po);
  return TMask::CollideMasks(*a, p, *b, po);
}

bool CSprite::CollidePoint(int64_t subimage, RMaskPlacement p, double px, double py) const {
  const TMask* m = MaskOf(subimage);
  if (!m) return false;
  SetOrigin(*this, p);
  return m->CollidePoint(p, px, py);
}

bool CSprite::CollideRectangle(int64_t subimage, RMaskPlacement p, int x1, int y1, int x2, int y2) const {
  const TMask* m = MaskOf(subimage);
  if (!m) return false;
  SetOrigin(*this, p);
  return m->CollideRectangle(p, x1, y1, x2, y2);
}

bool CSprite::CollideEllipse(int64_t subimage, RMaskPlacement p, double x1, double y1, double x2, double y2) const {
  const TMask* m = MaskOf(subimage);
  if (!m) return false;
  SetOrigin(*this, p);
  return m->CollideEllipse(p, x1, y1, x2, y2);
}

bool CSprite::CollideLine(int64_t subimage, RMaskPlacement p, double x1, double y1, double x2, double y2) const {
  const TMask* m = MaskOf(subimage);
  if (!m) return false;
  SetOrigin(*this, p);
  return m->CollideLine(p, x1, y1, x2, y2);
}
