// The fields of the records of a save file in their stored order, written
// once for the writer and the reader alike: `io` is either side, with
// Int, Real, Bool and String over a field.
#pragma once

#include "gamedata/room.h"
#include "world/instance.h"

// The instance record up to its variable list, which follows it.
template <class IO, class Instance>
void InstanceFields(IO& io, Instance& i) {
  io.Int(i.id);
  io.Int(i.sprite_index);
  io.Real(i.image_index);
  io.Real(i.image_speed);
  io.Real(i.image_xscale);
  io.Real(i.image_yscale);
  io.Real(i.image_angle);
  io.Real(i.image_alpha);
  io.Int(i.image_blend);
  io.Int(i.mask_index);
  io.Real(i.depth);
  io.Real(i.x);
  io.Real(i.y);
  io.Real(i.xstart);
  io.Real(i.ystart);
  io.Real(i.xprevious);
  io.Real(i.yprevious);
  io.Real(i.direction);
  io.Real(i.speed);
  io.Real(i.friction);
  io.Real(i.gravity_direction);
  io.Real(i.gravity);
  io.Real(i.hspeed);
  io.Real(i.vspeed);
  io.Int(i.bbox_left);
  io.Int(i.bbox_right);
  io.Int(i.bbox_top);
  io.Int(i.bbox_bottom);
  io.Bool(i.visible);
  io.Bool(i.solid);
  io.Bool(i.persistent);
  io.Int(i.object_index);
  for (auto& a : i.alarm) io.Int(a);
  io.Bool(i.marked);
  io.Bool(i.deactivated);
  io.Int(i.path_index);
  io.Real(i.path_position);
  io.Real(i.path_positionprevious);
  io.Real(i.path_speed);
  io.Real(i.path_scale);
  io.Real(i.path_orientation);
  io.Int(i.path_endaction);
  io.Real(i.path_xorigin);
  io.Real(i.path_yorigin);
  io.Int(i.timeline_index);
  io.Real(i.timeline_position);
  io.Real(i.timeline_speed);
  io.Bool(i.timeline_running);
  io.Bool(i.timeline_loop);
  io.String(i.creationCode);
}

// The room state record's settings, before its layers.
template <class IO, class Room>
void RoomSettingFields(IO& io, Room& r) {
  io.String(r.caption);
  io.Int(r.width);
  io.Int(r.height);
  io.Int(r.speed);
  io.Bool(r.persistent);
  io.Int(r.color);
  io.Bool(r.showColor);
  io.String(r.creationCode);
}

// A layer: the scales come before the speeds here.
template <class IO, class Back>
void LayerFields(IO& io, Back& b) {
  io.Bool(b.visible);
  io.Bool(b.foreground);
  io.Int(b.index);
  io.Real(b.x);
  io.Real(b.y);
  io.Bool(b.htiled);
  io.Bool(b.vtiled);
  io.Real(b.xscale);
  io.Real(b.yscale);
  io.Real(b.hspeed);
  io.Real(b.vspeed);
  io.Int(b.blend);
  io.Real(b.alpha);
}

template <class IO, class View>
void ViewFields(IO& io, View& v) {
  io.Bool(v.visible);
  io.Int(v.xview);
  io.Int(v.yview);
  io.Int(v.wview);
  io.Int(v.hview);
  io.Int(v.xport);
  io.Int(v.yport);
  io.Int(v.wport);
  io.Int(v.hport);
  io.Real(v.angle);
  io.Int(v.hborder);
  io.Int(v.vborder);
  io.Int(v.hspeed);
  io.Int(v.vspeed);
  io.Int(v.object);
}

template <class IO, class Tile>
void TileFields(IO& io, Tile& t) {
  io.Real(t.x);
  io.Real(t.y);
  io.Int(t.background);
  io.Int(t.left);
  io.Int(t.top);
  io.Int(t.width);
  io.Int(t.height);
  io.Real(t.depth);
  io.Int(t.id);
  io.Real(t.xscale);
  io.Real(t.yscale);
  io.Int(t.blend);
  io.Real(t.alpha);
  io.Bool(t.visible);
}
