// CRoom: a room as defined in the game data (its live state comes with the
// world), with its background layers, views, placed instances and tiles.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CStream;

struct CBack {
  bool visible = false;
  bool foreground = false;
  int32_t index = -1;
  double x = 0, y = 0;
  bool htiled = true, vtiled = true;
  double hspeed = 0, vspeed = 0;
  double xscale = 1, yscale = 1;
  int32_t blend = 0xFFFFFF;
  double alpha = 1;
  bool stretch = false;  // as stored; the scales above follow from it at load
};

struct CView {
  bool visible = false;
  int32_t xview = 0, yview = 0, wview = 640, hview = 480;
  int32_t xport = 0, yport = 0, wport = 640, hport = 480;
  double angle = 0;
  int32_t hborder = 32, vborder = 32;
  int32_t hspeed = -1, vspeed = -1;
  int32_t object = -1;
};

struct RTile {
  double x = 0, y = 0;
  int32_t background = -1;
  int32_t left = 0, top = 0, width = 0, height = 0;
  double depth = 0;
  int32_t id = 0;
  double xscale = 1, yscale = 1;
  int32_t blend = 0xFFFFFF;
  double alpha = 1;
  bool visible = true;
};

// An instance placed in the room by the game's author.
struct RRoomInstance {
  int32_t x = 0, y = 0;
  int32_t object = 0;
  int32_t id = 0;
  std::string creationCode;
};

class CRoom {
 public:
  static constexpr int kMaxLayers = 8;

  std::string caption;
  int32_t width = 640, height = 480;
  int32_t speed = 30;
  bool persistent = false;
  int32_t color = 0;
  bool showColor = true;
  std::string creationCode;
  std::vector<CBack> backgrounds;  // at most 8
  bool viewsEnabled = false;
  std::vector<CView> views;  // at most 8
  std::vector<RRoomInstance> instances;
  std::vector<RTile> tiles;

  // Width and height of a background resource, or false when it does not exist.
  using BackgroundSize = std::function<bool(int32_t index, int& w, int& h)>;

  // The room record (version 541). Stretched layers take their scales from
  // the background's size.
  bool Load(CStream& s, const BackgroundSize& backgroundSize);
  void Save(CStream& s) const;
};
