/*
 * Forwards extension requests to the function pointers last given to SetExtensionPort. A pointer
 * left null is never called and gives a fixed answer instead: -1 for a lookup, -100 for an
 * argument count, false for a call.
 */
#include "script/extension_port.h"

namespace {
RExtensionPort g_port;
}  // namespace

void SetExtensionPort(const RExtensionPort& port) { g_port = port; }

int32_t FindExtensionFunction(const std::string& name) { return g_port.find ? g_port.find(name) : -1; }

int32_t ExtensionArgumentCount(int32_t index) { return g_port.argumentCount ? g_port.argumentCount(index) : -100; }

bool CallExtensionFunction(int32_t index, CInstance* self, CInstance* other, int argc, const RValue* args,
                           RValue& result) {
  return g_port.call && g_port.call(index, self, other, argc, args, result);
}

bool InitialiseExtensions() { return !g_port.initialise || g_port.initialise(); }

bool FinaliseExtensions() { return !g_port.finalise || g_port.finalise(); }
