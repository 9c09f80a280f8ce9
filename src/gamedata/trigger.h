// CTrigger: a named condition tested at a moment of the step.
#pragma once

#include <cstdint>
#include <string>

class CStream;

class CTrigger {
 public:
  std::string name;
  std::string condition;
  int32_t moment = 1;  // 0 normal step, 1 begin step, 2 end step
  std::string constantName;

  // The trigger record (version 800), which carries its own name.
  bool Load(CStream& s);
  void Save(CStream& s) const;
};
