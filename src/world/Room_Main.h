// The live state of a room being played: its settings as changed by play,
// its active and deactivated instances, the per-object instance lists and
// the index of instances by id. Also the room order and the instance-id
// counter.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "world/Instance_Class.h"
#include "world/Room_Class.h"

class CRoomState {
 public:
  CRoom room;  // caption, size, speed, layers, views and tiles as played
  std::vector<std::unique_ptr<CInstance>> instances;    // active, in processing order
  std::vector<std::unique_ptr<CInstance>> deactivated;

  // A fresh copy of the definition: its settings and tiles, and an instance
  // (with the stored id and creation code, no event) for each placed one.
  void AssignFrom(const CRoom& definition);
  // Appends an instance and enters it in the lists; returns it.
  CInstance* Append(std::unique_ptr<CInstance> instance);
  // A new instance of the object with the next id; no event runs.
  CInstance* AddInstance(int32_t objectIndex, double x, double y);
  // Frees the instances marked for deletion, keeping the order of the rest.
  void RemoveMarked();
  // Rebuilds both per-object lists and the id index from the active list.
  void RebuildLists();

  // The newest active instance with the id (marked or not), else null.
  CInstance* Find(int32_t id) const;
  // Instances of exactly this object / of it and its descendants.
  const std::vector<CInstance*>& Exact(int32_t object) const;
  const std::vector<CInstance*>& WithDescendants(int32_t object) const;

 private:
  void Enter(CInstance* instance);
  std::vector<std::vector<CInstance*>> exact_, withDescendants_;
  std::unordered_map<int32_t, CInstance*> byId_;
};

// The instance-id counter: run-time instances get counter + 1.
int32_t NextInstanceId();
void SetInstanceIdCounter(int32_t last);
int32_t InstanceIdCounter();

// The room order: first and last room, the rooms before and after r (-1
// when there is none).
int32_t FirstRoom();
int32_t LastRoom();
int32_t PreviousRoom(int32_t r);
int32_t NextRoom(int32_t r);
bool RoomExists(int64_t index);
