/*
 * Chooses the world that code runs in and gives error reports a fallback route. CodeWorld returns
 * the world last set, or an empty one without instances when that is null. ShowErrorWindow tries
 * the registered window first, then standard error and the unattended answers. The world pointer
 * is not owned here, so a world must stay alive until another one, or null, is set.
 */
#include "script/world_interface.h"

#include <cstdio>

#include "platform/dialog_answers.h"

namespace {
// The world without a game: no instances, but temporary ones for evaluating
// constants.
class CEmptyWorld : public ICodeWorld {
 public:
  struct RTemporary {
    CVariableList vars;
  };
  // The cast holds only for pointers that NewTemporaryInstance of this class returned; another
  // world's instance would be read as the wrong type.
  static RTemporary* Get(CInstance* instance) { return reinterpret_cast<RTemporary*>(instance); }

  CVariableList* VariablesOf(CInstance* instance) override { return instance ? &Get(instance)->vars : nullptr; }
  int32_t InstanceId(CInstance*) override { return 0; }
  int32_t InstanceObject(CInstance*) override { return 0; }
  bool IsMarkedDeleted(CInstance*) override { return false; }
  CInstance* FindInstance(int32_t) override { return nullptr; }
  size_t InstanceCount() override { return 0; }
  CInstance* InstanceAt(size_t) override { return nullptr; }
  size_t ObjectInstanceCount(int32_t) override { return 0; }
  CInstance* ObjectInstanceAt(int32_t, size_t) override { return nullptr; }
  CInstance* NewTemporaryInstance() override { return reinterpret_cast<CInstance*>(new RTemporary()); }
  void FreeTemporaryInstance(CInstance* instance) override { delete Get(instance); }
};

ICodeWorld& EmptyWorld() {
  static CEmptyWorld world;
  return world;
}
ICodeWorld* g_world = nullptr;
ErrorWindowShow g_errorWindow = nullptr;

}  // namespace

void PrintReportText(const std::string& text) {
  // Reports use carriage returns between lines.
  std::string out;
  for (char c : text) {
    // "a\r\nb" prints as two lines, while a lone '\n' is dropped and joins its neighbours.
    if (c == '\r') out += '\n';
    else if (c != '\n') out += c;
  }
  std::fprintf(stderr, "%s\n", out.c_str());
  std::fflush(stderr);
}

ICodeWorld& CodeWorld() { return g_world ? *g_world : EmptyWorld(); }
void SetCodeWorld(ICodeWorld* world) { g_world = world; }

void SetErrorWindow(ErrorWindowShow show) { g_errorWindow = show; }

bool ICodeWorld::ShowErrorWindow(const std::string& text, bool fatal) {
  if (g_errorWindow) {
    int chosen = g_errorWindow(text, fatal);
    // A negative result falls through to the text report; 0 or anything above 1 counts as Abort.
    if (chosen >= 0) return chosen == 1;
  }
  PrintReportText(text);
  // Returning here leaves the next scripted answer unused for a later question.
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
