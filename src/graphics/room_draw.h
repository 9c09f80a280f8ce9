// Drawing the current room: views following their instances, the view-port
// mapping table, depth order of instances and tiles, backgrounds, tiles,
// instances (their Draw events or their sprites), foregrounds, the cursor
// sprite and the window caption; and fitting the display to a new room.
#pragma once

#include <string>

class CRoomState;
struct CView;

// Draws the whole current room into the open scene (the loop's drawScreen
// hook and screen_redraw call this). Does nothing without a current room.
void DrawScreen();
// The room content inside one view rectangle (room coordinates).
void DrawRoomRect(int left, int top, int right, int bottom);
// When a room starts: the region takes the room's (or the views') size.
void AdaptDisplayToRoom();

// Moves the visible views after their instances and fills the view-port
// mapping table (entries 0..7 cleared without views).
void FollowViews(CRoomState& room);
// One view after the point (ix, iy) within a room of the given size.
void FollowPoint(CView& v, int ix, int iy, int roomWidth, int roomHeight);
// Stable sort by decreasing depth of the instances and the tiles; a list
// already in order is left untouched.
void SortByDepth(CRoomState& room);
// The window caption: the room caption with score, lives and health.
std::string ComposeCaption(const CRoomState& room);
