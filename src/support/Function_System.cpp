// System functions of the game library: the clipboard and the process
// priority.
#include "platform/Platform_Process.h"
#include "support/Function_File.h"
#include "support/Function_File_Ini.h"
#include "support/Function_Library.h"
#include "support/Support_Clipboard.h"
#include "support/Support_Data_Structures.h"

namespace {

CMemoryClipboard gMemoryClipboard;
// Null means the in-memory clipboard above serves instead. The pointer is borrowed: nothing here
// deletes it, so its object has to live until SetClipboard puts another in its place.
IClipboard* gClipboard = nullptr;

VQ_HANDLER(F_ClipboardHasText) { result.SetReal(Clipboard().HasText() ? 1 : 0); }
VQ_HANDLER(F_ClipboardGetText) { result.SetString(Clipboard().GetText()); }
VQ_HANDLER(F_ClipboardSetText) { Clipboard().SetText(args[0].IsString() ? args[0].str : std::string()); }
VQ_HANDLER(F_SetProgramPriority) {
  int64_t p = RoundToInteger(args[0].real);
  // A priority outside -3 to 3 becomes 0, not the nearest bound: 4 gives 0, not 3. The test runs
  // on the 64-bit value, before it is narrowed to int.
  platform::SetProcessPriority(p >= -3 && p <= 3 ? int(p) : 0);
}

const RFunctionEntry kFunctions[] = {
    {"clipboard_has_text", &F_ClipboardHasText, 0}, {"clipboard_get_text", &F_ClipboardGetText, 0},
    {"clipboard_set_text", &F_ClipboardSetText, 1}, {"set_program_priority", &F_SetProgramPriority, 1},
};

}  // namespace

IClipboard& Clipboard() { return gClipboard ? *gClipboard : gMemoryClipboard; }
void SetClipboard(IClipboard* clipboard) {
  gClipboard = clipboard;
  // Going back to the built-in clipboard also starts it afresh, so text set there earlier is gone.
  if (!clipboard) gMemoryClipboard = CMemoryClipboard();
}

std::span<const RFunctionEntry> SystemFunctions() { return kFunctions; }

void RegisterLibraryFunctions() {
  static bool done = false;
  // Repeated calls return here, so the tables are registered once.
  if (done) return;
  done = true;
  for (auto table : {DataStructureFunctions(), FileFunctions(), IniFunctions(), RegistryFunctions(),
                     ProgramFunctions(), DateFunctions(), SystemFunctions()})
    RegisterFunctionTable(table);
}

void ResetLibrary() {
  DataStructures().Reset();
  CloseAllFiles();
  ResetIniFile();
  ResetRegistryRoot();
}
