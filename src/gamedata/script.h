// CScript: a game script's source and, once compiled, its code.
#pragma once

#include <memory>
#include <string>

class CStream;
class CCode;

class CScript {
 public:
  std::string source;
  std::shared_ptr<CCode> code;  // set by CompileScripts

  // The script record (version 800, source text).
  bool Load(CStream& s);
  void Save(CStream& s) const;
};
