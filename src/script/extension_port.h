// What code needs from the extension packages: their functions by name,
// their argument counts, calls to them, and their initialisation and final
// calls at game start and end. The packages live in a higher layer, which
// installs itself here; until then no extension function exists and the
// start and end calls succeed.
#pragma once

#include <cstdint>
#include <string>

#include "script/value.h"

class CInstance;

struct RExtensionPort {
  // Function index or -1.
  int32_t (*find)(const std::string& name) = nullptr;
  // Its argument count (-1 any), -100 when no function has the index.
  int32_t (*argumentCount)(int32_t index) = nullptr;
  // False when the call failed; an error text is then recorded or not.
  bool (*call)(int32_t index, CInstance* self, CInstance* other, int argc, const RValue* args,
               RValue& result) = nullptr;
  // The packages' initialisation (game start) and final (game end) calls;
  // false after a fatal error.
  bool (*initialise)() = nullptr;
  bool (*finalise)() = nullptr;
};

void SetExtensionPort(const RExtensionPort& port);

int32_t FindExtensionFunction(const std::string& name);
int32_t ExtensionArgumentCount(int32_t index);
bool CallExtensionFunction(int32_t index, CInstance* self, CInstance* other, int argc, const RValue* args,
                           RValue& result);
bool InitialiseExtensions();
bool FinaliseExtensions();
