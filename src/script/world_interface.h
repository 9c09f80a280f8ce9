// ICodeWorld: everything the code layer needs from the running game (the
// room's instances, their variables, resources, extension functions, the
// place of the running action and the player-facing side of errors). The
// world implements it with its real instances; CSimpleWorld is a small
// stand-alone implementation for running code without a game.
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
  // Extension functions: index or -1; their argument count; a call (false
  // when refused).
  virtual int32_t FindExtensionFunction(const std::string& /*name*/) { return -1; }
  virtual int32_t ExtensionArgumentCount(int32_t /*index*/) { return -100; }
  virtual bool CallExtension(int32_t /*index*/, int /*argc*/, RValue* /*args*/, RValue& /*result*/) { return false; }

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

// The world that code runs in. Never null: without a game it is an empty
// CSimpleWorld.
// Writes a report to standard error, one line per carriage return.
void PrintReportText(const std::string& text);
ICodeWorld& CodeWorld();
void SetCodeWorld(ICodeWorld* world);  // null restores the empty world

// A list of plain instances with nothing but an id, an object index, a
// deleted mark and variables; for code run outside a game (--exec, tests).
class CSimpleWorld : public ICodeWorld {
 public:
  struct RInstance {
    int32_t id = 0;
    int32_t object = 0;
    bool deleted = false;
    CVariableList vars;
  };

  CSimpleWorld();
  ~CSimpleWorld() override;

  // Appends an instance of the object; returns it.
  CInstance* AddInstance(int32_t id, int32_t object);
  // Makes `child` a descendant of `parent` for the object lists.
  void SetParent(int32_t child, int32_t parent);
  void MarkDeleted(CInstance* instance) { Get(instance)->deleted = true; }
  static RInstance* Get(CInstance* instance) { return reinterpret_cast<RInstance*>(instance); }
  static CInstance* Handle(RInstance* instance) { return reinterpret_cast<CInstance*>(instance); }

  CVariableList* VariablesOf(CInstance* instance) override { return instance ? &Get(instance)->vars : nullptr; }
  int32_t InstanceId(CInstance* instance) override { return Get(instance)->id; }
  int32_t InstanceObject(CInstance* instance) override { return Get(instance)->object; }
  bool IsMarkedDeleted(CInstance* instance) override { return Get(instance)->deleted; }
  CInstance* FindInstance(int32_t id) override;
  size_t InstanceCount() override { return instances_.size(); }
  CInstance* InstanceAt(size_t position) override {
    return position < instances_.size() ? Handle(instances_[position].get()) : nullptr;
  }
  size_t ObjectInstanceCount(int32_t object) override;
  CInstance* ObjectInstanceAt(int32_t object, size_t position) override;
  CInstance* NewTemporaryInstance() override;
  void FreeTemporaryInstance(CInstance* instance) override;

 private:
  bool IsDescendant(int32_t object, int32_t ancestor) const;
  const std::vector<RInstance*>& ObjectList(int32_t object);

  std::vector<std::unique_ptr<RInstance>> instances_;
  std::vector<std::pair<int32_t, int32_t>> parents_;  // (child, parent)
  // Cached per-object lists, rebuilt when the instance list changes.
  int32_t cachedObject_ = -1;
  size_t cachedSize_ = 0;
  std::vector<RInstance*> cachedList_;
  // The positions of the last two instances found by id.
  size_t recent_[2] = {0, 0};
};
