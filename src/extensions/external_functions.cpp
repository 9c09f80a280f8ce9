/*
 * Gives games their functions for defining, calling and freeing shared library functions. The
 * handlers unpack script values and leave the real work to the DLL table: a define builds an
 * RDllSignature and passes it through Define, which hands the game an id, and the call functions
 * take that id as their first argument. ExternalFunctions exposes the name table through which the
 * handlers are reached. Each handler asks Refused before it touches its arguments.
 */
#include "extensions/external_functions.h"

#include <array>

#include "extensions/dll_table.h"
#include "library/game_writes.h"

namespace {

// Every one of these functions is refused in secure mode.
bool Refused() {
  if (!SecureMode()) return false;
  ReportError(msg::kSecureDlls, false);
  return true;
}

bool IsStringType(const RValue& v) { return RoundToInteger(v.real) == 1; }

// Defines and reports a failure; the id (or -1) is the result.
void Define(const RValue& library, const RValue& name, const RDllSignature& signature, RValue& result) {
  std::string why;
  int32_t id = DefineDllFunction(library.Str(), name.Str(), signature, &why);
  // The cause, if one was given, follows the general message after a line break. The failure id
  // still goes into the result below, so a script can test for it.
  if (id < 0) ReportError(why.empty() ? std::string(msg::kDefineFailed) : msg::kDefineFailed + ("\r" + why), false);
  result.SetReal(id);
}

VQ_HANDLER(external_define) {
  if (Refused()) return;
  // Five fixed values come first and args[4] announces how many types follow: with 7 values it
  // must round to 2, the types being args[5] and args[6]. The argc < 5 test has to run first,
  // since args[4] may not exist.
  if (argc < 5 || int64_t(argc) != RoundToInteger(args[4].real) + 5) {
    ReportError(msg::kDefineArgumentCount, false);
    return;
  }
  const int count = argc - 5;
  // Keeps the loop below inside stringArguments, which has kMaxDllArguments entries.
  if (count > kMaxDllArguments) {
    ReportError(msg::kDefineTooManyArguments, false);
    return;
  }
  RDllSignature s;
  s.calleeCleans = RoundToInteger(args[2].real) == 1;
  s.stringResult = IsStringType(args[3]);
  s.argumentCount = count;
  for (int i = 0; i < count; ++i) s.stringArguments[size_t(i)] = IsStringType(args[5 + i]);
  // From five arguments on, any type that does not round to 0 is refused, so a 2 fails as well as
  // the string type 1.
  if (count >= 5)
    for (int i = 0; i < count; ++i)
      if (RoundToInteger(args[5 + i].real) != 0) {
        ReportError(msg::kDefineStringArguments, false);
        return;
      }
  Define(args[0], args[1], s, result);
}

// external_define0 to external_define4: the argument types, then the
// result type; always the caller-cleans convention.
template <int N>
void DefineTyped(CInstance*, CInstance*, int, RValue& result, RValue* args) {
  if (Refused()) return;
  RDllSignature s;
  s.argumentCount = N;
  for (int i = 0; i < N; ++i) s.stringArguments[size_t(i)] = IsStringType(args[2 + i]);
  // The result type is last here, args[4] for N = 2, while external_define takes it at args[3],
  // before the argument types.
  s.stringResult = IsStringType(args[2 + N]);
  Define(args[0], args[1], s, result);
}

// external_define5 to external_define8: N real arguments, the result type.
template <int N>
void DefineReals(CInstance*, CInstance*, int, RValue& result, RValue* args) {
  if (Refused()) return;
  RDllSignature s;
  s.argumentCount = N;
  s.stringResult = IsStringType(args[2]);
  Define(args[0], args[1], s, result);
}

VQ_HANDLER(external_call) {
  if (Refused() || argc < 1) return;
  CallDllFunction(RoundToInt32(args[0].real), argc - 1, args + 1, result);
}

template <int N>
void CallFixed(CInstance*, CInstance*, int, RValue& result, RValue* args) {
  if (Refused()) return;
  CallDllFunction(RoundToInt32(args[0].real), N, args + 1, result);
}

// Takes the library's name, not a function id.
VQ_HANDLER(external_free) {
  if (Refused()) return;
  FreeDllLibrary(args[0].Str());
}

// The number is the script argument count: N + 1 for calls, N + 3 for typed defines, 3 for the
// all-real ones. The fixed forms never look at argc, so it must match what they read.
constexpr RFunctionEntry kFunctions[] = {
    {"external_call", external_call, -1},
    {"external_define", external_define, -1},
    {"external_free", external_free, 1},
    {"external_call0", CallFixed<0>, 1},
    {"external_call1", CallFixed<1>, 2},
    {"external_call2", CallFixed<2>, 3},
    {"external_call3", CallFixed<3>, 4},
    {"external_call4", CallFixed<4>, 5},
    {"external_call5", CallFixed<5>, 6},
    {"external_call6", CallFixed<6>, 7},
    {"external_call7", CallFixed<7>, 8},
    {"external_call8", CallFixed<8>, 9},
    {"external_define0", DefineTyped<0>, 3},
    {"external_define1", DefineTyped<1>, 4},
    {"external_define2", DefineTyped<2>, 5},
    {"external_define3", DefineTyped<3>, 6},
    {"external_define4", DefineTyped<4>, 7},
    {"external_define5", DefineReals<5>, 3},
    {"external_define6", DefineReals<6>, 3},
    {"external_define7", DefineReals<7>, 3},
    {"external_define8", DefineReals<8>, 3},
};

}  // namespace

std::span<const RFunctionEntry> ExternalFunctions() { return kFunctions; }
