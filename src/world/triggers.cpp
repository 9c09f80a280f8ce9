/*
 * Compiles the conditions of the game's triggers into the world state and looks triggers up by
 * index or constant name. PrepareTriggers must run before TriggerCondition can return anything,
 * and again if the trigger list changes.
 */
#include "world/triggers.h"

#include <memory>
#include <vector>

#include "gamedata/game_data.h"
#include "gamedata/trigger.h"
#include "script/code_error.h"
#include "script/compiled_code.h"
#include "script/error_report.h"
#include "world/game_globals.h"
#include "world/world_state.h"

bool PrepareTriggers() {
  WorldState().triggerConditions.clear();
  CGameData* d = GameData();
  if (!d) return true;
  // Sized like the trigger list, so one index serves both; a missing trigger leaves a null slot.
  WorldState().triggerConditions.resize(d->triggers.size());
  for (size_t t = 0; t < d->triggers.size(); ++t) {
    const CTrigger* trigger = d->triggers[t].get();
    if (!trigger) continue;
    auto code = std::make_unique<CCode>(trigger->condition, false);
    if (!code->Compile()) {
      std::string message = CodeErrorText();
      ClearCodeError();
      ReportError("COMPILATION ERROR in condition of trigger " + trigger->name + "\r\n" + message, true);
      // Conditions compiled so far stay stored, but the slots from the failing one on are null.
      return false;
    }
    WorldState().triggerConditions[t] = std::move(code);
  }
  return true;
}

const CCode* TriggerCondition(int32_t t) {
  return t >= 0 && size_t(t) < WorldState().triggerConditions.size() ? WorldState().triggerConditions[size_t(t)].get() : nullptr;
}

std::string TriggerName(int64_t t) {
  CGameData* d = GameData();
  // The index is wider than 32 bits here and is checked at both ends before use.
  if (!d || t < 0 || size_t(t) >= d->triggers.size() || !d->triggers[size_t(t)]) return "<Deleted>";
  return d->triggers[size_t(t)]->name;
}

int32_t FindTriggerByConstant(const std::string& name) {
  CGameData* d = GameData();
  if (!d) return -1;
  for (size_t t = 0; t < d->triggers.size(); ++t)
    if (d->triggers[t] && d->triggers[t]->constantName == name) return int32_t(t);
  return -1;
}
