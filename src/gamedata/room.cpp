/*
 * Reads and writes the room record: settings, then backgrounds, views, instances and tiles, each
 * list preceded by its count. The fields carry no tags, so Load and Save must keep exactly the
 * same order and types. Load resets the room first and returns false on a version or count it does
 * not accept, which can leave the room partly filled.
 */
#include "gamedata/room.h"

#include "base/byte_stream.h"

namespace {
constexpr int32_t kRoomVersion = 541;
}

bool CRoom::Load(CStream& s, const BackgroundSize& backgroundSize) {
  *this = CRoom{};
  if (s.ReadInt() != kRoomVersion) return false;
  caption = s.ReadString();
  width = s.ReadInt();
  height = s.ReadInt();
  speed = s.ReadInt();
  persistent = s.ReadBool();
  color = s.ReadInt();
  showColor = s.ReadBool();
  creationCode = s.ReadString();

  int32_t n = s.ReadInt();
  if (n < 0 || n > kMaxLayers) return false;
  for (int32_t i = 0; i < n; ++i) {
    CBack b;
    b.visible = s.ReadBool();
    b.foreground = s.ReadBool();
    b.index = s.ReadInt();
    b.x = s.ReadInt();
    b.y = s.ReadInt();
    b.htiled = s.ReadBool();
    b.vtiled = s.ReadBool();
    b.hspeed = s.ReadInt();
    b.vspeed = s.ReadInt();
    b.stretch = s.ReadBool();
    int bw = 0, bh = 0;
    // The scales are derived here and not saved; just the stretch flag is. A 320 pixel wide
    // background in a 640 wide room gets xscale 2. The room's size must therefore be read before
    // the layers. Without a size callback, a known background or a positive size, the scale stays
    // 1.
    if (b.stretch && backgroundSize && backgroundSize(b.index, bw, bh)) {
      if (bw > 0) b.xscale = double(width) / bw;
      if (bh > 0) b.yscale = double(height) / bh;
    }
    backgrounds.push_back(b);
  }

  viewsEnabled = s.ReadBool();
  int32_t m = s.ReadInt();
  if (m < 0 || m > kMaxLayers) return false;
  for (int32_t i = 0; i < m; ++i) {
    CView v;
    v.visible = s.ReadBool();
    v.xview = s.ReadInt();
    v.yview = s.ReadInt();
    v.wview = s.ReadInt();
    v.hview = s.ReadInt();
    v.xport = s.ReadInt();
    v.yport = s.ReadInt();
    v.wport = s.ReadInt();
    v.hport = s.ReadInt();
    v.hborder = s.ReadInt();
    v.vborder = s.ReadInt();
    v.hspeed = s.ReadInt();
    v.vspeed = s.ReadInt();
    v.object = s.ReadInt();
    views.push_back(v);
  }

  int32_t k = s.ReadInt();
  // The count has no upper limit, so the list grows as entries are read instead of being reserved
  // from it.
  if (k < 0) return false;
  for (int32_t i = 0; i < k; ++i) {
    RRoomInstance r;
    r.x = s.ReadInt();
    r.y = s.ReadInt();
    r.object = s.ReadInt();
    r.id = s.ReadInt();
    r.creationCode = s.ReadString();
    instances.push_back(std::move(r));
  }

  int32_t t = s.ReadInt();
  if (t < 0) return false;
  for (int32_t i = 0; i < t; ++i) {
    RTile tile;
    tile.x = s.ReadInt();
    tile.y = s.ReadInt();
    tile.background = s.ReadInt();
    tile.left = s.ReadInt();
    tile.top = s.ReadInt();
    tile.width = s.ReadInt();
    tile.height = s.ReadInt();
    tile.depth = s.ReadInt();
    tile.id = s.ReadInt();
    tiles.push_back(tile);
  }
  return true;
}

void CRoom::Save(CStream& s) const {
  s.WriteInt(kRoomVersion);
  s.WriteString(caption);
  s.WriteInt(width);
  s.WriteInt(height);
  s.WriteInt(speed);
  s.WriteBool(persistent);
  s.WriteInt(color);
  s.WriteBool(showColor);
  s.WriteString(creationCode);
  s.WriteInt(int32_t(backgrounds.size()));
  for (const auto& b : backgrounds) {
    s.WriteBool(b.visible);
    s.WriteBool(b.foreground);
    s.WriteInt(b.index);
    // Positions and speeds are doubles in memory but integers in the record, so a fraction is cut
    // towards zero: 10.7 is stored as 10.
    s.WriteInt(int32_t(b.x));
    s.WriteInt(int32_t(b.y));
    s.WriteBool(b.htiled);
    s.WriteBool(b.vtiled);
    s.WriteInt(int32_t(b.hspeed));
    s.WriteInt(int32_t(b.vspeed));
    s.WriteBool(b.stretch);
  }
  s.WriteBool(viewsEnabled);
  s.WriteInt(int32_t(views.size()));
  for (const auto& v : views) {
    s.WriteBool(v.visible);
    // This list must follow the order in which Load reads the view. The angle has no place in the
    // record and comes back as 0.
    for (int32_t x : {v.xview, v.yview, v.wview, v.hview, v.xport, v.yport, v.wport, v.hport, v.hborder,
                      v.vborder, v.hspeed, v.vspeed, v.object})
      s.WriteInt(x);
  }
  s.WriteInt(int32_t(instances.size()));
  for (const auto& r : instances) {
    s.WriteInt(r.x);
    s.WriteInt(r.y);
    s.WriteInt(r.object);
    s.WriteInt(r.id);
    s.WriteString(r.creationCode);
  }
  s.WriteInt(int32_t(tiles.size()));
  for (const auto& t : tiles) {
    // Scale, blend, alpha and visibility of a tile are not in the record, so a loaded tile has
    // their defaults.
    for (int32_t x : {int32_t(t.x), int32_t(t.y), t.background, t.left, t.top, t.width, t.height, int32_t(t.depth), t.id})
      s.WriteInt(x);
  }
}
