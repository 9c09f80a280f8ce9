// CInstance: one live thing in the current room, made from an object, with
// its position, motion, sprite and animation state, alarms, path and time
// line state and its own script variables.
#pragma once

#include <cstdint>
#include <string>

#include "script/value.h"

class CObject;
class CSprite;
struct RMaskPlacement;

class alignas(64) CInstance {
 public:
  static constexpr int kAlarmCount = 12;
  // The box of an instance without sprite and mask: far outside any room.
  static constexpr int32_t kNoBox = -100000;

  // What every loop over instances and every event run reads first, kept
  // together at the start so that they share a cache line.
  int32_t id = 0;
  int32_t object_index = 0;
  bool marked = false;       // destroyed; removed at the end of the step
  bool deactivated = false;
  CVariableList variables;
  double x = 0, y = 0;
  CObject* object = nullptr;  // the object of object_index, kept for speed

  int32_t sprite_index = -1;
  double image_index = 0;
  double image_speed = 1;
  double image_xscale = 1, image_yscale = 1;
  double image_angle = 0;
  double image_alpha = 1;
  uint32_t image_blend = 0xFFFFFF;
  int32_t mask_index = -1;
  double depth = 0;
  double xstart = 0, ystart = 0;
  double xprevious = 0, yprevious = 0;
  double direction = 0;
  double speed = 0;
  double friction = 0;
  double gravity_direction = 270;
  double gravity = 0;
  double hspeed = 0, vspeed = 0;
  int32_t bbox_left = kNoBox, bbox_top = kNoBox, bbox_right = kNoBox, bbox_bottom = kNoBox;
  bool visible = true, solid = false, persistent = false;
  int32_t alarm[kAlarmCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  int32_t path_index = -1;
  double path_position = 0;
  double path_positionprevious = 0;
  double path_speed = 0;
  double path_scale = 1;
  double path_orientation = 0;
  int32_t path_endaction = 0;
  double path_xorigin = 0, path_yorigin = 0;
  int32_t timeline_index = -1;
  double timeline_position = 0;
  double timeline_speed = 1;
  bool timeline_running = false, timeline_loop = false;
  std::string creationCode;

  // Every field as for a new instance of the object at (x, y).
  void Create(int32_t newId, double atX, double atY, int32_t objectIndex);
  void SetObject(int32_t objectIndex);
  void SetSprite(int32_t index);
  void SetMask(int32_t index);
  void SetPosition(double newX, double newY);
  void SetXScale(double v);
  void SetYScale(double v);
  void SetAngle(double v);
  void SetDirection(double d);
  void SetSpeed(double s);
  void SetHSpeed(double h);
  void SetVSpeed(double v);
  void MotionAdd(double dir, double s);
  int32_t GetAlarm(int64_t i) const { return i >= 0 && i < kAlarmCount ? alarm[i] : -1; }
  void SetAlarm(int64_t i, int32_t v) { if (i >= 0 && i < kAlarmCount) alarm[i] = v; }
  void SetPathPosition(double p);
  void SetPathPositionPrevious(double p);
  void SetPathSpeed(double s) { path_speed = s; }
  // Starts following a path (a negative path only ends the current one);
  // relative keeps the instance where it is, else it moves to the path's
  // start (or end for a negative speed).
  void StartPath(int32_t path, double speed, int32_t endAction, bool relative, double scale, double orientation);
  // Moves one step along the path; true when the end was reached in this
  // step (the caller raises End Of Path).
  bool StepPath();

  // Friction, then gravity; once per step.
  void StepFrictionGravity();
  void ComputeBoundingBox();
  // Whether the point lies in the box (and, when precise, on the mask).
  bool ContainsPoint(double px, double py, bool precise) const;
  // The overlap tests: the boxes first, then, when precise, the masks.
  // Marked instances and an instance with itself never overlap; shape
  // coordinates may come in any order; the ellipse is the one inscribed in
  // the rectangle.
  bool CollidesWith(const CInstance* other, bool precise) const;
  bool CollidesWithRectangle(bool precise, double x1, double y1, double x2, double y2) const;
  bool CollidesWithEllipse(bool precise, double x1, double y1, double x2, double y2) const;
  bool CollidesWithLine(bool precise, double x1, double y1, double x2, double y2) const;
  // The sprite whose masks the instance collides with (mask_index, else
  // sprite_index; null when it does not exist), the sub-image shown, and
  // where the mask lies in the room.
  const CSprite* MaskSprite() const;
  int64_t Subimage() const;
  RMaskPlacement MaskPlacement() const;
  // Called whenever an instance's box changes (the collision handler keeps
  // its broad phase current through it); null when nobody listens.
  static void (*boxObserver)(CInstance*);
  // Whether the instance has a sprite or mask sprite to collide with.
  bool HasShape() const;
  // The number of sub-images of the sprite (0 without sprite).
  int32_t ImageCount() const;
  // Every field but the creation code; the variables as a list.
  void CopyFrom(const CInstance& other);

 private:
  void ComputeBox();
  void SpeedToComponents();
  void ComponentsToSpeed();
};
