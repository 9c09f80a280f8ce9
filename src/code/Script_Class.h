// CScript: a game script's source (its compiled code comes with the compiler).
#pragma once

#include <string>

class CStream;

class CScript {
 public:
  std::string source;

  // The script record (version 800, source text).
  bool Load(CStream& s);
  void Save(CStream& s) const;
};
