#include "script/world_interface.h"

#include <cstdio>

#include "platform/dialog_answers.h"

namespace {
CSimpleWorld& EmptyWorld() {
  static CSimpleWorld world;
  return world;
}
ICodeWorld* g_world = nullptr;

}  // namespace

void PrintReportText(const std::string& text) {
  // Reports use carriage returns between lines.
  std::string out;
  for (char c : text) {
    if (c == '\r') out += '\n';
    else if (c != '\n') out += c;
  }
  std::fprintf(stderr, "%s\n", out.c_str());
  std::fflush(stderr);
}

ICodeWorld& CodeWorld() { return g_world ? *g_world : EmptyWorld(); }
void SetCodeWorld(ICodeWorld* world) { g_world = world; }

bool ICodeWorld::ShowErrorWindow(const std::string& text, bool fatal) {
  PrintReportText(text);
  if (fatal) return true;  // only Abort is offered: nothing to answer
  // Ignore unless the unattended run's next answer is Abort.
  std::string answer;
  if (!platform::NextScriptedAnswer(answer)) return true;
  bool abort = answer == "abort" || answer == "Abort" || answer == "ABORT";
  std::fprintf(stderr, "[Ignore/Abort] -> %s\n", abort ? "Abort" : "Ignore");
  std::fflush(stderr);
  return !abort;
}

void ICodeWorld::ShowMessage(const std::string& text) { PrintReportText(text); }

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

CInstance* CSimpleWorld::NewTemporaryInstance() { return Handle(new RInstance()); }
void CSimpleWorld::FreeTemporaryInstance(CInstance* instance) { delete Get(instance); }
