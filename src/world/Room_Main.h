// The live state of a room being played: its settings as changed by play,
// its active and deactivated instances, the per-object instance lists and
// the index of instances by id. Also the room order and the instance-id
// counter.
#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>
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

  // The loops of a step: every live instance of the active list / of an
  // object's exact list / of an object with its descendants, in order. The
  // count is taken first, so instances created meanwhile are not visited;
  // instances marked meanwhile are skipped, and a list that shrinks ends
  // the loop. The list is looked up again on each turn because creating an
  // instance may move it. fn may return false to stop.
  template <class Fn> void ForEachLive(Fn&& fn);
  template <class Fn> void ForEachLiveOf(int32_t object, Fn&& fn) { ForEachIn(&exact_, object, fn); }
  template <class Fn> void ForEachLiveWithDescendants(int32_t object, Fn&& fn) {
    ForEachIn(&withDescendants_, object, fn);
  }

 private:
  void Enter(CInstance* instance);
  template <class Fn> static bool Call(Fn& fn, CInstance* instance) {
    if constexpr (std::is_void_v<decltype(fn(instance))>) {
      fn(instance);
      return true;
    } else {
      return fn(instance);
    }
  }
  template <class Fn> void ForEachIn(const std::vector<std::vector<CInstance*>>* lists, int32_t object, Fn& fn) {
    if (object < 0 || size_t(object) >= lists->size()) return;
    size_t n = (*lists)[size_t(object)].size();
    for (size_t k = 0; k < n; ++k) {
      const std::vector<CInstance*>& list = (*lists)[size_t(object)];
      if (k >= list.size()) return;
      CInstance* inst = list[k];
      if (!inst->marked && !Call(fn, inst)) return;
    }
  }

  std::vector<std::vector<CInstance*>> exact_, withDescendants_;
  std::unordered_map<int32_t, CInstance*> byId_;
};

template <class Fn> void CRoomState::ForEachLive(Fn&& fn) {
  size_t n = instances.size();
  for (size_t k = 0; k < n && k < instances.size(); ++k) {
    CInstance* inst = instances[k].get();
    if (!inst->marked && !Call(fn, inst)) return;
  }
}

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
