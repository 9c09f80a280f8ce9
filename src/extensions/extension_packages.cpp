/*
 * Runs extension packages through a table of prepared functions indexed by function id.
 * PrepareExtensionPackages has to come first: it keeps a pointer to the packages, writes their
 * files, defines the constants, then fills the table entries with compiled code or an id from the
 * table of library functions. Calls through the port and the initialisation and final walks both
 * end in CallPackageFunction, which picks the route by the entry's isCode flag. Lookups by name or
 * id walk the package records themselves, so before preparation or after a reset they find
 * nothing.
 */
#include "extensions/extension_packages.h"

#include <algorithm>
#include <memory>

#include "extensions/dll_table.h"
#include "extensions/extensions_state.h"
#include "library/game_writes.h"
#include "platform/files.h"
#include "script/code_error.h"
#include "script/compiled_code.h"
#include "script/constants.h"
#include "script/error_report.h"
#include "script/extension_port.h"
#include "script/function_registry.h"
#include "script/interpreter.h"
#include "script/variables.h"
#include "script/world_interface.h"

namespace {

// A name from the game data used as one component of a host path: no
// folder part, nothing that climbs out of the package folder.
bool SafeComponent(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

void WritePackageFiles(const CExtensionPackage& package, const std::string& tempFolder) {
  if (tempFolder.empty() || !SafeComponent(package.folder)) return;
  const std::string folder = tempFolder + "/" + package.folder;
  // The folder is made when the first file is due, so a package with nothing to write leaves none
  // behind.
  bool made = false;
  for (const CExtensionFile& f : package.files) {
    if (f.kind != CExtensionFile::kLibrary && f.kind != CExtensionFile::kOther) continue;
    if (!SafeComponent(f.fileName)) continue;
    if (!made) made = platform::CreateDirectories(folder);
    if (made) platform::WriteWholeFile(folder + "/" + f.fileName, f.contents);
  }
}

const CExtensionFunction* FunctionById(int32_t id) {
  if (!ExtensionsState().packages) return nullptr;
  for (const CExtensionPackage& p : *ExtensionsState().packages)
    for (const CExtensionFile& f : p.files)
      for (const CExtensionFunction& fn : f.functions)
        if (fn.id == id) return &fn;
  return nullptr;
}

RDllSignature SignatureOf(const CExtensionFunction& fn) {
  RDllSignature s;
  s.calleeCleans = fn.callingConvention != 12;
  s.stringResult = fn.resultType == 1;
  s.argumentCount = fn.argumentCount;
  for (int i = 0; i < kMaxDllArguments; ++i) s.stringArguments[size_t(i)] = fn.argumentTypes[size_t(i)] == 1;
  return s;
}

// Prepares one function; false after a fatal compilation error.
bool PrepareFunction(const CExtensionPackage& package, const std::string& folder, const CExtensionFile& file,
                     CExtensionFunction& fn) {
  if (fn.id < 0 || size_t(fn.id) >= ExtensionsState().prepared.size()) return true;
  RPreparedFunction& entry = ExtensionsState().prepared[size_t(fn.id)];
  if (file.kind == CExtensionFile::kScriptFile) {
    // A function without code text stays a code function that cannot run.
    entry.code.reset();
    entry.isCode = true;
    if (fn.code.empty()) return true;
    // The source text is moved into the compiled code, so the package record is left without it.
    auto code = std::make_unique<CCode>(std::move(fn.code), false);
    fn.code.clear();
    if (!code->Compile()) {
      std::string message = CodeErrorText();
      ClearCodeError();
      ShowError("COMPILATION ERROR in extension package " + package.name + "\r" + message, true);
      return false;
    }
    entry.code = std::move(code);
  } else if (file.kind == CExtensionFile::kLibrary) {
    // A library or function that cannot be found leaves dll at -1 and preparation goes on;
    // CallDllFunction then gives such a call the result 0.
    entry.dll = DefineDllFunction(folder + file.fileName, fn.externalName, SignatureOf(fn));
    entry.isCode = false;
  }
  return true;
}

// The initialisation or final walk: `pick` names the function of a file.
bool RunPackageCalls(std::string CExtensionFile::*pick, const char* missing) {
  if (!ExtensionsState().packages) return true;
  for (const CExtensionPackage& p : *ExtensionsState().packages) {
    for (const CExtensionFile& f : p.files) {
      const std::string& name = f.*pick;
      if (name.empty()) continue;
      // Tested after the check for an empty name, so packages with nothing to run at this point
      // raise no error in secure mode.
      if (SecureMode()) {
        ShowError(msg::kSecureExtensions, true);
        return false;
      }
      const CExtensionFunction* fn = nullptr;
      for (const CExtensionFunction& candidate : f.functions)
        if (candidate.name == name) {
          fn = &candidate;
          break;
        }
      if (!fn) {
        ShowError(missing + name, true);
        return false;
      }
      CInstance* temp = CodeWorld().NewTemporaryInstance();
      RValue result;
      // Cleared first so that an error found afterwards belongs to this call. A function can also
      // fail without a recorded text, as when it has no code, and the message is then empty.
      ClearCodeError();
      bool ok = CallPackageFunction(fn->id, temp, temp, 0, nullptr, result);
      CodeWorld().FreeTemporaryInstance(temp);
      if (!ok) {
        std::string text = CodeErrorRecorded() ? CodeErrorText() : std::string();
        ClearCodeError();
        ShowError(text, true);
        return false;
      }
    }
  }
  return true;
}

}  // namespace

bool PrepareExtensionPackages(std::vector<CExtensionPackage>& packages, const std::string& tempFolder) {
  ResetExtensionPackages();
  ExtensionsState().packages = &packages;
  // The files are written before any library is defined, since DefineDllFunction is given paths
  // inside these folders, and the constants are in place before the first script function is
  // compiled.
  for (const CExtensionPackage& p : packages) WritePackageFiles(p, tempFolder);
  for (const CExtensionPackage& p : packages)
    for (const CExtensionFile& f : p.files)
      for (const CExtensionConstant& c : f.constants)
        if (!DefineConstantFromText(c.name, c.value)) return false;
  // Ids index the table directly, so the largest one sets its size: ids 3 and 7 give eight
  // entries, the unused ones left at their defaults.
  int32_t largest = 0;
  for (const CExtensionPackage& p : packages)
    for (const CExtensionFile& f : p.files)
      for (const CExtensionFunction& fn : f.functions) largest = std::max(largest, fn.id);
  ExtensionsState().prepared.resize(size_t(largest) + 1);
  for (CExtensionPackage& p : packages) {
    const std::string folder = tempFolder + "/" + p.folder + "/";
    for (CExtensionFile& f : p.files)
      for (CExtensionFunction& fn : f.functions)
        if (!PrepareFunction(p, folder, f, fn)) return false;
  }
  return true;
}

bool InitialisePackages() { return RunPackageCalls(&CExtensionFile::initFunction, "Could not locate initialization function "); }

bool FinalisePackages() { return RunPackageCalls(&CExtensionFile::finalFunction, "Could not locate finalization function "); }

// When several functions share a name, the first in package, file and function order wins.
int32_t FindPackageFunction(const std::string& name) {
  if (!ExtensionsState().packages) return -1;
  for (const CExtensionPackage& p : *ExtensionsState().packages)
    for (const CExtensionFile& f : p.files)
      for (const CExtensionFunction& fn : f.functions)
        if (fn.name == name) return fn.id;
  return -1;
}

int32_t PackageFunctionArgumentCount(int32_t id) {
  const CExtensionFunction* fn = FunctionById(id);
  return fn ? fn->argumentCount : -100;
}

std::string PackageFunctionName(int32_t id) {
  const CExtensionFunction* fn = FunctionById(id);
  return fn ? fn->name : std::string();
}

bool CallPackageFunction(int32_t id, CInstance* self, CInstance* other, int argc, const RValue* args,
                         RValue& result) {
  if (id < 0 || size_t(id) >= ExtensionsState().prepared.size()) return false;
  if (SecureMode()) {
    RecordCodeErrorText(msg::kSecureExtensions);
    return false;
  }
  const RPreparedFunction& entry = ExtensionsState().prepared[size_t(id)];
  if (!entry.isCode) {
    // The library route reports success even when the argument count is wrong or the library is
    // not loaded; the caller then sees 0.
    CallDllFunction(entry.dll, argc, args, result);
    return true;
  }
  if (!entry.code) return false;
  // The script reads its arguments from this array, which ends with the call. The previous slots
  // are therefore put back on success and failure alike; otherwise the calling code would go on
  // with a dead array in place of its own arguments. Arguments past kMaxArguments are dropped.
  RValue slots[kMaxArguments];
  for (int i = 0; i < argc && i < kMaxArguments; ++i) slots[i] = args[i];
  RValue* saved = SwapArgumentSlots(slots);
  result.SetReal(0.0);
  bool ok = ExecuteOrError(*entry.code, self, other, result);
  if (!ok) PrefixCodeError("In extension function " + PackageFunctionName(id) + ":\r");
  SwapArgumentSlots(saved);
  return ok;
}

void InstallExtensionPort() {
  RExtensionPort port;
  port.find = FindPackageFunction;
  port.argumentCount = PackageFunctionArgumentCount;
  port.call = CallPackageFunction;
  port.initialise = InitialisePackages;
  port.finalise = FinalisePackages;
  SetExtensionPort(port);
}

void ResetExtensionPackages() {
  ExtensionsState().packages = nullptr;
  ExtensionsState().prepared.clear();
}

void ResetExtensionsRuntime() {
  // Prepared entries hold ids into the table of library functions, so both are emptied together
  // and no old id can meet a new entry.
  ResetExtensionPackages();
  ResetDllFunctions();
}
