// CSimpleWorld: a list of plain instances for running code without a game
// (the code layer's own tests and tools).
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "script/world_interface.h"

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
