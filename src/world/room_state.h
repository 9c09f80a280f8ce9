// The live state of a room being played: its settings as changed by play,
// its active and deactivated instances, the per-object instance lists and
// the index of instances by id. Also the room order and the instance-id
// counter.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "gamedata/room.h"
#include "world/instance.h"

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
  // Moves instances between the active and the deactivated list as their
  // deactivated flags say: the activated ones are appended to the active
  // list first, then the deactivated ones to the deactivated list, each in
  // the order of the list they leave; then the lists are rebuilt.
  void UpdateActivation();

  // The newest active instance with the id (marked or not), else null.
  CInstance* Find(int32_t id) const;
  // Instances of exactly this object / of it and its descendants.
  const std::vector<CInstance*>& Exact(int32_t object) const;
  const std::vector<CInstance*>& WithDescendants(int32_t object) const;

  // The loops of a step: every live instance of the active list / of an
  // object's exact list / of an object with its descendants, in order. The
  // loop visits the instances the list held when it began, so instances
  // created meanwhile are not visited, and instances destroyed or
  // deactivated meanwhile are skipped; deactivation shortens and reorders
  // the lists, which therefore are not walked by position. Instances are
  // freed only between steps and when a room is left, never inside such a
  // loop, so the copied pointers stay valid. fn may return false to stop.
  template <class Fn> void ForEachLive(Fn&& fn) {
    CSnapshot s(*this);
    for (const auto& inst : instances) s.list.push_back(inst.get());
    Visit(s.list, fn);
  }
  template <class Fn> void ForEachLiveOf(int32_t object, Fn&& fn) { ForEachIn(Exact(object), fn); }
  template <class Fn> void ForEachLiveWithDescendants(int32_t object, Fn&& fn) {
    ForEachIn(WithDescendants(object), fn);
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
  // A copy of a list for one loop, from buffers kept per nesting level so
  // that loops inside events allocate nothing once warmed up.
  struct CSnapshot {
    CRoomState& room;
    std::vector<CInstance*>& list;
    explicit CSnapshot(CRoomState& r) : room(r), list(r.Borrow()) {}
    ~CSnapshot() { --room.loopDepth_; }
    CSnapshot(const CSnapshot&) = delete;
    CSnapshot& operator=(const CSnapshot&) = delete;
  };
  std::vector<CInstance*>& Borrow() {
    if (loopDepth_ == loopBuffers_.size()) loopBuffers_.emplace_back();
    std::vector<CInstance*>& list = loopBuffers_[loopDepth_++];
    list.clear();
    return list;
  }
  template <class Fn> static void Visit(const std::vector<CInstance*>& list, Fn& fn) {
    for (CInstance* inst : list)
      if (!inst->marked && !inst->deactivated && !Call(fn, inst)) return;
  }
  template <class Fn> void ForEachIn(const std::vector<CInstance*>& source, Fn& fn) {
    if (source.empty()) return;
    CSnapshot s(*this);
    s.list.assign(source.begin(), source.end());
    Visit(s.list, fn);
  }

  std::vector<std::vector<CInstance*>> exact_, withDescendants_;
  std::unordered_map<int32_t, CInstance*> byId_;
  // A deque, so that a buffer in use stays put while deeper loops add more.
  std::deque<std::vector<CInstance*>> loopBuffers_;
  size_t loopDepth_ = 0;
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
