// The running world: the room states, the current room, the pending
// request, and the bridge through which the code layer reaches instances.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "script/world_interface.h"
#include "world/room_state.h"

// The pending request: none, a room index, or one of these.
enum : int32_t {
  kRequestNone = -1,
  kRequestEnd = -100,
  kRequestRestart = -200,
  kRequestLoad = -300,
  kRequestEndAfterError = -400,
};
// Checked after nearly everything a step does, so kept inline.
inline int32_t g_pendingRequest = kRequestNone;
inline int32_t PendingRequest() { return g_pendingRequest; }
inline void SetPendingRequest(int32_t request) { g_pendingRequest = request; }
inline bool RequestPending() { return PendingRequest() != kRequestNone; }

// The current room index (-1 before the first room) and its live state
// (null when there is none).
int32_t CurrentRoomIndex();
CRoomState* CurrentRoom();

struct CGameData;

class CGameWorld : public ICodeWorld {
 public:
  // Room states by room index; the current one is states[room].
  std::vector<std::unique_ptr<CRoomState>> states;
  int32_t room = -1;
  // Persistent instances on their way to the next room.
  std::vector<std::unique_ptr<CInstance>> carried;

  CVariableList* VariablesOf(CInstance* instance) override { return instance ? &instance->variables : nullptr; }
  int32_t InstanceId(CInstance* instance) override { return instance->id; }
  int32_t InstanceObject(CInstance* instance) override { return instance->object_index; }
  bool IsMarkedDeleted(CInstance* instance) override { return instance->marked; }
  CInstance* FindInstance(int32_t id) override;
  size_t InstanceCount() override;
  CInstance* InstanceAt(size_t position) override;
  size_t ObjectInstanceCount(int32_t object) override;
  CInstance* ObjectInstanceAt(int32_t object, size_t position) override;
  CInstance* NewTemporaryInstance() override;
  void FreeTemporaryInstance(CInstance* instance) override;

  bool FindResource(const std::string& name, double& index) override;
  std::string EventDescription(int32_t type, int32_t number) override;
  std::string ObjectName(int32_t index) override;
  std::string TimeLineName(int32_t index) override;
  void ClearInput() override;
  void EndGameAfterFatalError() override { SetPendingRequest(kRequestEndAfterError); }
};

CGameWorld& World();
// Connects the world to the game data and the code layer; null disconnects
// and frees every room state.
void AttachWorld(CGameData* data);
