/*
 * Joins three function tables into one id range by adding a base to each script or extension
 * index, and takes the base off again to find an argument count: extension function 3 has id
 * 500003.
 */
#include "script/function_lookup.h"

#include "script/extension_port.h"
#include "script/function_registry.h"
#include "script/scripts.h"

int32_t FindFunction(const std::string& name) {
  int32_t script = FindScript(name);
  if (script >= 0) return kFirstScriptFunction + script;
  int32_t ext = FindExtensionFunction(name);
  if (ext >= 0) return kFirstExtensionFunction + ext;
  return FindBuiltinFunction(name);
}

int32_t FunctionArgumentCount(int32_t id) {
  // The higher base is tested first, because extension ids would pass the script test as well.
  if (id >= kFirstExtensionFunction) return ExtensionArgumentCount(id - kFirstExtensionFunction);
  if (id >= kFirstScriptFunction) return -1;
  return BuiltinArgumentCount(id);
}
