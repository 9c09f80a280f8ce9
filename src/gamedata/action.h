// CAction: one entry of an event's or a time line moment's action list.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CCode;
class CStream;
struct RValue;

class CAction {
 public:
  static constexpr int kMaxArguments = 8;

  int32_t libraryId = 0;
  int32_t actionId = 0;
  int32_t kind = 0;
  bool mayBeRelative = false;
  bool isQuestion = false;
  bool usesAppliesTo = false;
  int32_t executionType = 0;
  std::string functionName;
  std::string code;
  int32_t argumentCount = 0;
  std::vector<int32_t> argumentKinds;  // at most 8
  int32_t appliesTo = -1;
  bool relative = false;
  std::vector<std::string> argumentTexts;  // at most 8
  bool negate = false;  // the record's "not" flag

  // Filled by preparation (world/action_runner): the function resolved from its
  // name (-1 none), the compiled code, and per argument either a constant
  // (argument kind -1) or a compiled expression (kind 0).
  int32_t function = -1;
  std::shared_ptr<CCode> compiled;
  std::vector<std::shared_ptr<RValue>> argumentConstants;
  std::vector<std::shared_ptr<CCode>> argumentCodes;

  // An action that runs a piece of code, as the code action of the library.
  static CAction CodeAction(const std::string& code);

  // The action record (version 440). False on another version or on more
  // than eight argument kinds or texts.
  bool Load(CStream& s);
  void Save(CStream& s) const;
};
