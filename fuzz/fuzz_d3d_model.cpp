// Arbitrary bytes given to d3d_model_load as a model file. A file that is
// refused leaves the model as it was; one that is taken draws, and saves
// to a text that reads back to the same text.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/register_functions.h"
#include "app/runtime_reset.h"
#include "graphics/d3d_functions.h"
#include "graphics/d3d_model_file.h"
#include "graphics/d3d_models.h"
#include "graphics/display.h"
#include "platform/null/recording_device.h"
#include "script/error_report.h"
#include "script/function_table.h"

namespace {

// State kept across inputs: the runtime is set up and the handler looked up once. The process id
// in the path keeps fuzzers running side by side from overwriting each other's file.
struct RSetUp {
  platform::CRecordDevice device{64, 64};
  std::string path;
  const RFunctionEntry* load = nullptr;
  RSetUp() {
    ResetRuntime();
    RegisterAllFunctions();
    InstallDevice(&device);
    SetErrorSettings(RErrorSettings{false, false, false});
    path = "/tmp/fuzz_d3d_model_" + std::to_string(::getpid()) + ".d3d";
    load = FindFunctionEntry(D3DModelFunctions(), "d3d_model_load");
  }
  ~RSetUp() { std::remove(path.c_str()); }
};

RSetUp& SetUp() {
  static RSetUp s;
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RSetUp& s = SetUp();
  std::FILE* f = std::fopen(s.path.c_str(), "wb");
  if (f == nullptr) return 0;
  // Empty input still goes on to the load, as a file of no bytes.
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);

  ResetD3DModels();
  int32_t id = ModelCreate();
  C3DModel* model = Model(id);
  // Puts one command in the model before the load, so that a refused load which emptied it would
  // differ from the copy taken next.
  ModelRecord(*model, kModelBlock, {0, 0, 0, 1, 1, 1, 1, 1});
  std::vector<RModelCommand> before = model->commands;

  RValue args[kMaxArguments];
  args[0].SetReal(id);
  args[1].SetString(s.path);
  RValue result;
  s.load->handler(nullptr, nullptr, 2, result, args);
  ResetErrorReports();
  if (result.real == 0) {
    if (model->commands != before) __builtin_trap();
    return 0;
  }
  // The device outlives each input, so its log is emptied to keep recorded calls from piling up.
  s.device.ClearLog();
  ModelDraw(*model, 1, 2, 3, -1);
  s.device.ClearLog();

  std::string text, again, error;
  // The comparison starts from text written here, not from the input, which may spell the same
  // model differently. Writing, reading and writing again must give equal text and as many
  // commands.
  if (!WriteModelText(model->commands, text, error)) __builtin_trap();
  std::vector<RModelCommand> back;
  if (!ReadModelText(text, back, error) || back.size() != model->commands.size()) __builtin_trap();
  if (!WriteModelText(back, again, error) || again != text) __builtin_trap();
  return 0;
}
