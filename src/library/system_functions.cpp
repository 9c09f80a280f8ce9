// System functions of the game library: the clipboard, the process
// priority and sleeping.
#include <chrono>
#include <cmath>
#include <thread>

#include "library/data_structures.h"
#include "library/file_functions.h"
#include "library/ini_files.h"
#include "library/library_functions.h"
#include "platform/clipboard.h"
#include "platform/process.h"

namespace {

// Empty until SetWaitIdle installs one, so it is tested before each call. execute_program gets the
// same hook through WaitIdle.
std::function<void()> g_waitIdle;

// The whole game waits; window messages keep flowing in short slices so the
// window stays responsive during a long sleep.
VQ_HANDLER(F_Sleep) {
  using namespace std::chrono;
  double ms = args[0].real;
  // Written this way round so that NaN returns as well as zero and negative times.
  if (!(ms > 0)) return;
  // The cap of 86400000 ms, one day, keeps the conversion to whole microseconds in range even for
  // infinity. 2.5 ms becomes 2500 microseconds.
  auto until = steady_clock::now() + microseconds(int64_t(std::llround(std::min(ms, 86400000.0) * 1000.0)));
  for (;;) {
    if (g_waitIdle) g_waitIdle();
    auto now = steady_clock::now();
    if (now >= until) return;
    // Sleeps 10 ms at most, and less at the end so as not to aim past the deadline.
    std::this_thread::sleep_for(std::min<steady_clock::duration>(until - now, milliseconds(10)));
  }
}

VQ_HANDLER(F_ClipboardHasText) { result.SetReal(Clipboard().HasText() ? 1 : 0); }
VQ_HANDLER(F_ClipboardGetText) { result.SetString(Clipboard().GetText()); }
VQ_HANDLER(F_ClipboardSetText) { Clipboard().SetText(args[0].Str()); }
VQ_HANDLER(F_SetProgramPriority) {
  int64_t p = RoundToInteger(args[0].real);
  // A value outside -3 to 3 becomes 0 rather than the nearest limit.
  platform::SetProcessPriority(p >= -3 && p <= 3 ? int(p) : 0);
}

const RFunctionEntry kFunctions[] = {
    {"clipboard_has_text", &F_ClipboardHasText, 0}, {"clipboard_get_text", &F_ClipboardGetText, 0},
    {"clipboard_set_text", &F_ClipboardSetText, 1}, {"set_program_priority", &F_SetProgramPriority, 1},
    {"sleep", &F_Sleep, 1},
};

}  // namespace


std::span<const RFunctionEntry> SystemFunctions() { return kFunctions; }

void SetWaitIdle(std::function<void()> idle) { g_waitIdle = std::move(idle); }
const std::function<void()>& WaitIdle() { return g_waitIdle; }

void RegisterLibraryFunctions() {
  // Makes repeated calls harmless: the tables are registered by the first call only.
  static bool done = false;
  if (done) return;
  done = true;
  for (auto table : {DataStructureFunctions(), FileFunctions(), IniFunctions(), RegistryFunctions(),
                     ProgramFunctions(), DateFunctions(), SystemFunctions()})
    RegisterFunctionTable(table);
}

// The registry game id and the idle hook stay as they were.
void ResetLibrary() {
  DataStructures().Reset();
  CloseAllFiles();
  ResetIniFile();
  ResetRegistryRoot();
}
