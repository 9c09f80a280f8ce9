// Extension packages as stored: packages, their files, functions and constants.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CStream;

struct CExtensionFunction {
  std::string name;
  std::string externalName;
  int32_t callingConvention = 11;  // 12: the caller cleans the stack
  int32_t id = 0;
  int32_t argumentCount = 0;
  std::array<int32_t, 17> argumentTypes{};  // 1 string, other real
  int32_t resultType = 2;  // 1 string, 2 real
  std::string code;  // filled from a script file's section

  bool Load(CStream& s);
  void Save(CStream& s) const;
};

struct CExtensionConstant {
  std::string name;
  std::string value;

  bool Load(CStream& s);
  void Save(CStream& s) const;
};

struct CExtensionFile {
  enum Kind : int32_t { kLibrary = 1, kScriptFile = 2, kNoContents = 3, kOther = 4 };

  std::string fileName;
  int32_t kind = kOther;
  std::string initFunction;
  std::string finalFunction;
  std::vector<CExtensionFunction> functions;
  std::vector<CExtensionConstant> constants;
  std::vector<uint8_t> contents;  // from the package's packed data (kinds other than 3)

  bool Load(CStream& s);
  void Save(CStream& s) const;
  // Cuts a script file into "#define" sections and gives each function the
  // code of the section named by its external name.
  void SplitScriptFile(const std::vector<uint8_t>& bytes);
};

struct CExtensionPackage {
  std::string name;
  std::string folder;
  std::vector<CExtensionFile> files;

  // The package record (version 700) including its packed data, whose file
  // contents are unpacked into the files. `seed` is used by Save.
  bool Load(CStream& s);
  void Save(CStream& s, int32_t seed) const;
};
