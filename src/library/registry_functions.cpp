// The registry functions over the per-user store. The game's own key is
// "\Software\Vantorq\<game id>" of the current user; the "_ext" functions
// use a key under the chosen root. The store has one user; the other roots
// are kept as top-level keys of their own, so a game that writes under the
// local machine reads its values back there and nowhere else.
#include <cstring>

#include "library/game_writes.h"
#include "library/library_functions.h"
#include "library/library_state.h"
#include "platform/user_store.h"

namespace {

RRegistryState& Registry() { return LibraryState().registry; }

platform::CStore Store() { return platform::CStore(platform::CStore::DefaultPath()); }

std::string GameKey() { return "\\Software\\Vantorq\\" + std::to_string(Registry().gameId); }

std::string RootKey(const std::string& key) {
  static const char* kRoots[] = {"", "HKEY_LOCAL_MACHINE\\", "HKEY_CLASSES_ROOT\\", "HKEY_USERS\\"};
  return kRoots[Registry().root] + key;
}

void WriteString(const std::string& key, const std::string& name, const std::string& value) {
  Store().WriteString(key, name, value);
}
void WriteReal(const std::string& key, const std::string& name, double x) {
  std::vector<uint8_t> bytes(8);
  std::memcpy(bytes.data(), &x, 8);  // the little-endian IEEE double
  Store().WriteBinary(key, name, bytes);
}
std::string ReadString(const std::string& key, const std::string& name) {
  return Store().ReadString(key, name).value_or("");
}
double ReadReal(const std::string& key, const std::string& name) {
  auto bytes = Store().ReadBinary(key, name);
  if (!bytes || bytes->size() != 8) return 0.0;
  double x;
  std::memcpy(&x, bytes->data(), 8);
  return x;
}
// The key is created when missing, as opening it for the test does; but
// not where secure mode forbids writing (keys outside the game's own).
double Exists(const std::string& key, const std::string& name, bool mayCreate = true) {
  platform::CStore store = Store();
  if (!store.KeyExists(key) && (!mayCreate || !store.CreateKey(key))) return 0;
  return store.ValueExists(key, name) ? 1 : 0;
}

bool RefusedExt(const std::string& key) {
  if (!SecureMode()) return false;
  ReportError("In Secure mode you cannot write registry entries in " + key, false);
  return true;
}

VQ_HANDLER(F_WriteString) { WriteString(GameKey(), args[0].Str(), args[1].Str()); }
VQ_HANDLER(F_WriteReal) { WriteReal(GameKey(), args[0].Str(), args[1].real); }
VQ_HANDLER(F_ReadString) { result.SetString(ReadString(GameKey(), args[0].Str())); }
VQ_HANDLER(F_ReadReal) { result.SetReal(ReadReal(GameKey(), args[0].Str())); }
VQ_HANDLER(F_Exists) { result.SetReal(Exists(GameKey(), args[0].Str())); }
VQ_HANDLER(F_SetRoot) {
  int64_t r = RoundToInteger(args[0].real);
  Registry().root = r >= 0 && r <= 3 ? int(r) : 0;
}
VQ_HANDLER(F_WriteStringExt) {
  if (!RefusedExt(args[0].Str())) WriteString(RootKey(args[0].Str()), args[1].Str(), args[2].Str());
}
VQ_HANDLER(F_WriteRealExt) {
  if (!RefusedExt(args[0].Str())) WriteReal(RootKey(args[0].Str()), args[1].Str(), args[2].real);
}
VQ_HANDLER(F_ReadStringExt) { result.SetString(ReadString(RootKey(args[0].Str()), args[1].Str())); }
VQ_HANDLER(F_ReadRealExt) { result.SetReal(ReadReal(RootKey(args[0].Str()), args[1].Str())); }
VQ_HANDLER(F_ExistsExt) { result.SetReal(Exists(RootKey(args[0].Str()), args[1].Str(), !SecureMode())); }

const RFunctionEntry kFunctions[] = {
    {"registry_write_string", &F_WriteString, 2}, {"registry_write_real", &F_WriteReal, 2},
    {"registry_read_string", &F_ReadString, 1}, {"registry_read_real", &F_ReadReal, 1},
    {"registry_exists", &F_Exists, 1}, {"registry_set_root", &F_SetRoot, 1},
    {"registry_write_string_ext", &F_WriteStringExt, 3}, {"registry_write_real_ext", &F_WriteRealExt, 3},
    {"registry_read_string_ext", &F_ReadStringExt, 2}, {"registry_read_real_ext", &F_ReadRealExt, 2},
    {"registry_exists_ext", &F_ExistsExt, 2},
};

}  // namespace

void SetRegistryGameId(int32_t id) { Registry().gameId = id; }
void ResetRegistryRoot() { Registry().root = 0; }

std::span<const RFunctionEntry> RegistryFunctions() { return kFunctions; }
