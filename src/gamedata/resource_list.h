// ResourceList: the list every kind of loaded resource is held in.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A list of resources indexed by id from 0 in stored order, with a parallel
// list of names. An absent entry keeps its slot (no resource, empty name).
template <class T>
class ResourceList {
 public:
  size_t Count() const { return items_.size(); }
  bool Exists(int64_t id) const { return id >= 0 && size_t(id) < items_.size() && items_[size_t(id)] != nullptr; }
  T* Get(int64_t id) const { return Exists(id) ? items_[size_t(id)].get() : nullptr; }
  // The name of a missing id reads "<undefined>"; an empty slot has an empty name.
  std::string Name(int64_t id) const {
    if (id < 0 || size_t(id) >= names_.size()) return "<undefined>";
    return names_[size_t(id)];
  }
  const std::string& RawName(size_t id) const { return names_[id]; }
  int Find(const std::string& name) const {
    for (size_t i = 0; i < items_.size(); ++i)
      if (items_[i] && names_[i] == name) return int(i);
    return -1;
  }
  void Clear() { items_.clear(); names_.clear(); }
  void AddEmpty() { items_.emplace_back(); names_.emplace_back(); }
  int Add(std::unique_ptr<T> item, std::string name) {
    items_.push_back(std::move(item));
    names_.push_back(std::move(name));
    return int(items_.size() - 1);
  }
  // A resource made while the game runs: appended as prefix + its id.
  int AddNew(std::unique_ptr<T> item, const std::string& prefix) {
    int id = int(items_.size());
    return Add(std::move(item), prefix + std::to_string(id));
  }
  void Delete(int64_t id) {
    if (!Exists(id)) return;
    items_[size_t(id)].reset();
    names_[size_t(id)].clear();
  }
  // Empties the slot as Delete does and hands the resource over, so that a
  // caller still using it can keep it alive a while longer.
  std::unique_ptr<T> Release(int64_t id) {
    if (!Exists(id)) return nullptr;
    names_[size_t(id)].clear();
    return std::move(items_[size_t(id)]);
  }
  // Puts a resource into slot id (its name kept, empty for an empty slot)
  // and hands the old one over; an id outside the list changes nothing and
  // hands the item back.
  std::unique_ptr<T> Replace(int64_t id, std::unique_ptr<T> item) {
    if (id < 0 || size_t(id) >= items_.size()) return item;
    std::swap(items_[size_t(id)], item);
    return item;
  }
  void Reserve(size_t n) { items_.reserve(n); names_.reserve(n); }

 private:
  std::vector<std::unique_ptr<T>> items_;
  std::vector<std::string> names_;
};
