/*
 * Keeps shared-library functions in one list held by ExtensionsState, where a function's index is
 * the id its caller uses. Defining checks the signature, finds or loads the library, then adds an
 * entry or renews the one with the same library and function name. Calling goes from the id to the
 * entry, passes the script values as native arguments and turns the native result back into a
 * script value. Freeing clears the module pointer but leaves the entry, so an id keeps its place
 * until ResetDllFunctions empties the list.
 */
#include "extensions/dll_table.h"

#include <cctype>
#include <filesystem>
#include <vector>

#include "platform/game_paths.h"
#include "platform/native_call.h"
#include "platform/run_environment.h"
#include "platform/shared_library.h"

namespace {

std::vector<RDllFunction>& Functions() { return ExtensionsState().dllFunctions; }

// Ignores case but compares the whole text, so "x.dll" and "libs/x.dll" count as different
// libraries.
bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Where a library name may be found on this system, in the order tried.
std::vector<std::string> LibraryCandidates(const std::string& library) {
  namespace fs = std::filesystem;
  const fs::path given(platform::HostPath(library));
  std::string stem = given.stem().string();
  std::string ext = given.extension().string();
  std::vector<std::string> names = {given.filename().string()};
  // For "libs/x.dll" and a game in /g the names are x.dll, x.so and libx.so and the folders libs
  // and /g/libs, which makes six paths; one folder is tried with every name before the next. A
  // name with another extension is tried only as it stands.
  if (SameName(ext, ".dll") || ext.empty()) {
    names.push_back(stem + ".so");
    names.push_back("lib" + stem + ".so");
  }
  std::vector<fs::path> folders = {given.has_parent_path() ? given.parent_path() : fs::path(".")};
  // The game's folder: a relative name below it, any other by its file name
  // (a package's library written to the temporary folder may have its
  // build for this system beside the game).
  const std::string& game = Shell().gameFile;
  if (!game.empty()) {
    fs::path gameFolder = fs::path(game).parent_path();
    if (gameFolder.empty()) gameFolder = ".";
    folders.push_back(given.is_absolute() ? gameFolder : gameFolder / given.parent_path());
  }
  std::vector<std::string> out;
  for (const fs::path& folder : folders)
    for (const std::string& n : names) out.push_back(platform::MatchExistingCase((folder / n).string()));
  return out;
}

platform::LibraryHandle LoadLibrary(const std::string& library, std::string* why) {
  bool windowsOnly = false;
  std::string windowsFile;
  for (const std::string& path : LibraryCandidates(library)) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) continue;
    if (platform::IsWindowsLibrary(path)) {
      // A Windows file does not end the search, as a later candidate may still load; the first one
      // found is named in the message.
      if (!windowsOnly) windowsFile = path;
      windowsOnly = true;
      continue;
    }
    std::string error;
    if (platform::LibraryHandle h = platform::LoadSharedLibrary(path, error)) return h;
  }
  if (windowsOnly && why) {
    std::string stem = std::filesystem::path(platform::HostPath(library)).stem().string();
    *why = windowsFile + " is a Windows library, which cannot run on this system; put " + stem + ".so or lib" + stem +
           ".so, built for this system, beside the game.";
  }
  return nullptr;
}

}  // namespace

int32_t DefineDllFunction(const std::string& library, const std::string& name, const RDllSignature& signature,
                          std::string* why) {
  if (signature.argumentCount < 0 || signature.argumentCount > kMaxDllArguments) return -1;
  // With five or more arguments a single string argument refuses the definition; with four or
  // fewer, strings are accepted.
  if (signature.argumentCount >= 5)
    for (int i = 0; i < signature.argumentCount; ++i)
      if (signature.stringArguments[size_t(i)]) return -1;
  platform::LibraryHandle module = nullptr;
  for (const RDllFunction& f : Functions())
    if (SameName(f.library, library)) module = f.module;
  if (!module) module = LoadLibrary(library, why);
  if (!module) return -1;

  // A second definition with the same names, in whatever case, keeps the first one's id and
  // replaces its signature, so ids already handed out are called the new way.
  size_t index = Functions().size();
  for (size_t i = 0; i < Functions().size(); ++i)
    if (SameName(Functions()[i].library, library) && SameName(Functions()[i].name, name)) index = i;
  if (index == Functions().size()) {
    void* entry = platform::FindLibrarySymbol(module, name);
    if (!entry) return -1;
    Functions().push_back(RDllFunction{library, module, name, entry, {}});
  } else {
    RDllFunction& f = Functions()[index];
    if (!f.module) {
      // Defined again after its library was freed: the new module's entry.
      f.entry = platform::FindLibrarySymbol(module, f.name);
      if (!f.entry) return -1;
    }
    f.module = module;
  }
  Functions()[index].signature = signature;
  return int32_t(index);
}

void CallDllFunction(int32_t id, int argc, const RValue* args, RValue& result) {
  result.Clear();
  if (id < 0 || size_t(id) >= Functions().size()) return;
  const RDllFunction& f = Functions()[size_t(id)];
  // A wrong argument count raises no error: the result, cleared above, is returned as it is.
  if (f.signature.argumentCount != argc || !f.module) return;
  // No conversion between kinds: a real argument is the value's real part,
  // a string argument its string part.
  std::vector<platform::RNativeArgument> native(static_cast<size_t>(argc));
  for (int i = 0; i < argc; ++i) {
    platform::RNativeArgument& a = native[size_t(i)];
    a.isString = f.signature.stringArguments[size_t(i)];
    a.real = args[i].real;
    a.text = args[i].Str().c_str();
  }
  platform::RNativeResult out;
  if (!platform::CallNative(f.entry, f.signature.calleeCleans, native, f.signature.stringResult, out)) return;
  if (f.signature.stringResult)
    result.SetString(std::move(out.text));
  else
    result.SetReal(out.real);
}

void FreeDllLibrary(const std::string& library) {
  bool released = false;
  for (RDllFunction& f : Functions()) {
    if (!f.module || !SameName(f.library, library)) continue;
    // Only the first loaded entry found leads to an unload; the others just lose their module
    // pointer, which is what stops CallDllFunction from entering code that is gone.
    if (!released) platform::UnloadSharedLibrary(f.module);
    released = true;
    f.module = nullptr;
  }
}

void FreeAllDllLibraries() {
  for (size_t i = 0; i < Functions().size(); ++i)
    if (Functions()[i].module) FreeDllLibrary(std::string(Functions()[i].library));
}

void ResetDllFunctions() {
  // The handles are kept in the entries, so the libraries have to be freed before the list is
  // emptied.
  FreeAllDllLibraries();
  Functions().clear();
}
