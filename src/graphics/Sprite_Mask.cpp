/*
 * Reads and writes a collision mask: its size, its box and one boolean per pixel. LoadRecord
 * resets the mask first, so nothing of the old grid survives an early return.
 */
#include "graphics/Sprite_Mask.h"

#include "runner/Support_Stream.h"

namespace {
constexpr int32_t kMaskVersion = 800;
}

void TMask::LoadRecord(CStream& s) {
  *this = TMask{};
  if (s.ReadInt() != kMaskVersion) return;
  int32_t w = s.ReadInt(), h = s.ReadInt();
  left = s.ReadInt();
  right = s.ReadInt();
  bottom = s.ReadInt();
  top = s.ReadInt();
  if (w <= 0 || h <= 0) return;
  // Each pixel is a 4-byte boolean; refuse sizes the data cannot hold before allocating.
  if (uint64_t(w) * uint64_t(h) * 4 > s.Remaining()) throw StreamError("Stream read error");
  // Set only after the size check, so width and height match bits.
  width = w;
  height = h;
  bits.resize(size_t(w) * size_t(h));
  for (auto& b : bits) b = s.ReadBool() ? 1 : 0;
}

void TMask::SaveRecord(CStream& s) const {
  s.WriteInt(kMaskVersion);
  s.WriteInt(width);
  s.WriteInt(height);
  s.WriteInt(left);
  s.WriteInt(right);
  s.WriteInt(bottom);
  s.WriteInt(top);
  for (uint8_t b : bits) s.WriteBool(b != 0);
}
