/*
 * Holds instances in a list that only grows and answers lookups by id, position or object index. A
 * handle is the RInstance pointer cast to CInstance; it survives growth of the list because each
 * instance is allocated on its own. Lookups by object share one cached list.
 */
#include "script/simple_world.h"

CSimpleWorld::CSimpleWorld() = default;
CSimpleWorld::~CSimpleWorld() = default;

CInstance* CSimpleWorld::AddInstance(int32_t id, int32_t object) {
  auto inst = std::make_unique<RInstance>();
  inst->id = id;
  inst->object = object;
  instances_.push_back(std::move(inst));
  cachedObject_ = -1;
  return Handle(instances_.back().get());
}

void CSimpleWorld::SetParent(int32_t child, int32_t parent) {
  parents_.emplace_back(child, parent);
  cachedObject_ = -1;
}

bool CSimpleWorld::IsDescendant(int32_t object, int32_t ancestor) const {
  // Parent chains are short; a bound guards against a cycle.
  for (int depth = 0; depth < 1000; ++depth) {
    if (object == ancestor) return true;
    int32_t parent = -1;
    // The scan does not stop at a match, so the last pair added for a child decides its parent.
    // With pairs (5, 3) and (3, 1), object 5 reaches ancestor 1 in two steps.
    for (const auto& [c, p] : parents_)
      if (c == object) parent = p;
    if (parent < 0) return false;
    object = parent;
  }
  return false;
}

const std::vector<CSimpleWorld::RInstance*>& CSimpleWorld::ObjectList(int32_t object) {
  if (cachedObject_ != object || cachedSize_ != instances_.size()) {
    cachedList_.clear();
    for (auto& inst : instances_)
      if (IsDescendant(inst->object, object)) cachedList_.push_back(inst.get());
    cachedObject_ = object;
    cachedSize_ = instances_.size();
  }
  return cachedList_;
}

size_t CSimpleWorld::ObjectInstanceCount(int32_t object) { return ObjectList(object).size(); }

CInstance* CSimpleWorld::ObjectInstanceAt(int32_t object, size_t position) {
  const auto& list = ObjectList(object);
  return position < list.size() ? Handle(list[position]) : nullptr;
}

CInstance* CSimpleWorld::FindInstance(int32_t id) {
  size_t n = instances_.size();
  // Remembered positions stay valid because instances are only appended; the test against n covers
  // an empty world.
  for (size_t k : recent_)
    if (k < n && instances_[k]->id == id) return Handle(instances_[k].get());
  for (size_t i = n; i-- > 0;) {
    if (instances_[i]->id == id) {
      recent_[1] = recent_[0];
      recent_[0] = i;
      return Handle(instances_[i].get());
    }
  }
  return nullptr;
}

// Never enters instances_, so no lookup finds it and the caller must hand it back to be freed.
CInstance* CSimpleWorld::NewTemporaryInstance() { return Handle(new RInstance()); }
void CSimpleWorld::FreeTemporaryInstance(CInstance* instance) { delete Get(instance); }
