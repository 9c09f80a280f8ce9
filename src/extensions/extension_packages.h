// Extension packages at run time: their files written out, their constants
// and library functions defined, the sections of their script files
// compiled, their functions called by name from game code, and their
// initialisation and final functions run when the game starts and ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gamedata/extension_package.h"
#include "script/value.h"

class CInstance;

namespace msg {
inline constexpr const char* kSecureExtensions = "In secure mode you cannot use extension packages.";
}  // namespace msg

// The preparation step: writes the files of kinds 1 and 4 into the package
// folders under `tempFolder` (none without one), defines the constants,
// the library functions and compiles the script functions. False after a
// fatal error (a script function that does not compile). The packages must
// outlive the run.
bool PrepareExtensionPackages(std::vector<CExtensionPackage>& packages, const std::string& tempFolder);
// Game start and game end: each file's initialisation or final function.
bool InitialisePackages();
bool FinalisePackages();

// Function ids as stored in the package records.
int32_t FindPackageFunction(const std::string& name);  // -1: none
int32_t PackageFunctionArgumentCount(int32_t id);       // -100: no such id
std::string PackageFunctionName(int32_t id);            // empty: no such id
// False when refused or failed; the error text is recorded when there is one.
bool CallPackageFunction(int32_t id, CInstance* self, CInstance* other, int argc, const RValue* args,
                         RValue& result);

// Makes the functions above the code layer's extension functions.
void InstallExtensionPort();
// Forgets the packages and their prepared functions.
void ResetExtensionPackages();
// The packages and the table of library functions, every library freed (a
// fresh run, tests).
void ResetExtensionsRuntime();
