// The object table of the running game and the walks along parent chains.
#pragma once

#include <cstdint>
#include <string>

class CObject;

int32_t ObjectCount();
bool ObjectExists(int64_t index);
CObject* GetObject(int64_t index);  // null when absent
std::string ObjectName(int64_t index);  // "<undefined>" when absent
int32_t FindObjectByName(const std::string& name);
// True when `ancestor` is the parent, grandparent, ... of `object` (the
// object itself does not count).
bool IsDescendantOf(int32_t object, int32_t ancestor);
// Any event of the type on the object or one of its ancestors.
bool HasEventOfTypeInherited(int32_t object, int type);

// Parent chains in game data are meant to be free of loops; walks stop after
// this many links so that a looping chain cannot hang the game.
constexpr int kMaxParentChain = 10000;
