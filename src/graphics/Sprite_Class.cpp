/*
 * Loads and saves a sprite's images and masks and works out the box around its masks. The
 * separateMasks flag decides how many masks follow it in the record: one per image, or one for
 * all. Load and Save must agree on that count, or whatever follows in the stream is misread.
 */
#include "graphics/Sprite_Class.h"

#include <algorithm>

#include "runner/Support_Stream.h"

namespace {
constexpr int32_t kSpriteVersion = 800;
}

void CSprite::BoundingBox(int& l, int& t, int& r, int& b) const {
  if (images.empty() || masks.empty()) { l = t = r = b = 0; return; }
  if (!separateMasks) {
    l = masks[0].left; t = masks[0].top; r = masks[0].right; b = masks[0].bottom;
    return;
  }
  // The widest possible left and top are the starting values, so the first mask can only lower
  // them.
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
    if (s.Remaining() < 4) throw StreamError("Stream read error");
    images.emplace_back().LoadRecord(s);
  }
  separateMasks = s.ReadBool();
  if (n > 0) {
    int32_t count = separateMasks ? n : 1;
    for (int32_t i = 0; i < count; ++i) masks.emplace_back().LoadRecord(s);
  }
  // Keeps textures the same length as images.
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
    size_t count = separateMasks ? images.size() : 1;
    for (size_t i = 0; i < count; ++i) {
      // masks may be shorter than the count; the gap is written as empty masks.
      if (i < masks.size()) masks[i].SaveRecord(s);
      else TMask{}.SaveRecord(s);
    }
  }
}
