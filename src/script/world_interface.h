// ICodeWorld: everything the code layer needs from the running game (the
// room's instances, their variables, resources, the place of the running
// action and the player-facing side of errors). The
// world implements it with its real instances; script/simple_world is a
// small stand-alone implementation for running code without a game.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "script/value.h"

// Instances are opaque to the code layer: it only passes them back here.
class CInstance;

class ICodeWorld {
 public:
  virtual ~ICodeWorld() = default;

  // --- instances ----------------------------------------------------------
  virtual CVariableList* VariablesOf(CInstance* instance) = 0;
  virtual int32_t InstanceId(CInstance* instance) = 0;
  virtual int32_t InstanceObject(CInstance* instance) = 0;
  virtual bool IsMarkedDeleted(CInstance* instance) = 0;
  // The instance with this id, marked or not; null when there is none.
  virtual CInstance* FindInstance(int32_t id) = 0;
  // The room's instance list in order.
  virtual size_t InstanceCount() = 0;
  virtual CInstance* InstanceAt(size_t position) = 0;
  // The room's list of instances of an object and of its descendants.
  virtual size_t ObjectInstanceCount(int32_t object) = 0;
  virtual CInstance* ObjectInstanceAt(int32_t object, size_t position) = 0;
  // A stand-alone instance (id 0, object 0, at 0,0) for evaluating constants.
  virtual CInstance* NewTemporaryInstance() = 0;
  virtual void FreeTemporaryInstance(CInstance* instance) = 0;

  // --- names for the compiler --------------------------------------------
  // The index of the first resource with exactly this name, kinds in the
  // order objects, sprites, sounds, backgrounds, paths, fonts, time lines,
  // scripts, rooms, then trigger constant names.
  virtual bool FindResource(const std::string& /*name*/, double& /*index*/) { return false; }
  // --- error reports ------------------------------------------------------
  virtual std::string EventDescription(int32_t type, int32_t number) {
    return "event " + std::to_string(type) + ", " + std::to_string(number);
  }
  virtual std::string ObjectName(int32_t /*index*/) { return "<undefined>"; }
  virtual std::string TimeLineName(int32_t /*index*/) { return "<undefined>"; }
  // Shows a report in the error window; true when the player chose Ignore.
  // Without a window the report goes to standard error and is ignored,
  // unless the unattended run's next answer (VANTORQ_ANSWERS) is "abort".
  virtual bool ShowErrorWindow(const std::string& text, bool fatal);
  // Forgets held keys and mouse buttons after the error window.
  virtual void ClearInput() {}
  // A fatal error ends the game: the main loop's request −400.
  virtual void EndGameAfterFatalError() {}
  // A plain message box (constants that are not valid).
  virtual void ShowMessage(const std::string& text);
};

// Where error reports are shown when a game has a window of its own: 1 when
// the player chose Ignore, 0 for Abort, -1 when it was not shown (the
// report then goes to standard error and the unattended answers decide).
using ErrorWindowShow = int (*)(const std::string& text, bool fatal);
void SetErrorWindow(ErrorWindowShow show);

// The world that code runs in. Never null: without a game it is an empty
// world (no instances; temporary instances for constants still work).
// Writes a report to standard error, one line per carriage return.
void PrintReportText(const std::string& text);
ICodeWorld& CodeWorld();
void SetCodeWorld(ICodeWorld* world);  // null restores the empty world
