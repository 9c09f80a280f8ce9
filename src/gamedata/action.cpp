/*
 * Reads and writes action records and builds code actions in memory. Load and Save must keep the
 * same field order, as the record has no field names. The prepared fields, such as the compiled
 * code, are not stored, and Load resets them with everything else.
 */
#include "gamedata/action.h"

#include "base/byte_stream.h"

namespace {
constexpr int32_t kActionVersion = 440;
}

bool CAction::Load(CStream& s) {
  *this = CAction{};
  if (s.ReadInt() != kActionVersion) return false;
  libraryId = s.ReadInt();
  actionId = s.ReadInt();
  kind = s.ReadInt();
  mayBeRelative = s.ReadBool();
  isQuestion = s.ReadBool();
  usesAppliesTo = s.ReadBool();
  executionType = s.ReadInt();
  functionName = s.ReadString();
  code = s.ReadString();
  argumentCount = s.ReadInt();
  int32_t n = s.ReadInt();
  // Exactly 8 is accepted; 9 or a negative count fails, leaving the fields read so far filled in.
  if (n < 0 || n > kMaxArguments) return false;
  for (int32_t i = 0; i < n; ++i) argumentKinds.push_back(s.ReadInt());
  appliesTo = s.ReadInt();
  relative = s.ReadBool();
  int32_t m = s.ReadInt();
  if (m < 0 || m > kMaxArguments) return false;
  for (int32_t i = 0; i < m; ++i) argumentTexts.push_back(s.ReadString());
  negate = s.ReadBool();
  return true;
}

void CAction::Save(CStream& s) const {
  s.WriteInt(kActionVersion);
  s.WriteInt(libraryId);
  s.WriteInt(actionId);
  s.WriteInt(kind);
  s.WriteBool(mayBeRelative);
  s.WriteBool(isQuestion);
  s.WriteBool(usesAppliesTo);
  s.WriteInt(executionType);
  s.WriteString(functionName);
  s.WriteString(code);
  s.WriteInt(argumentCount);
  s.WriteInt(int32_t(argumentKinds.size()));
  for (int32_t k : argumentKinds) s.WriteInt(k);
  s.WriteInt(appliesTo);
  s.WriteBool(relative);
  s.WriteInt(int32_t(argumentTexts.size()));
  for (const auto& t : argumentTexts) s.WriteString(t);
  s.WriteBool(negate);
}

// The source text becomes the single argument text; the `code` member stays empty.
CAction CAction::CodeAction(const std::string& code) {
  CAction a;
  a.kind = 7;
  a.executionType = 2;
  a.argumentCount = 1;
  a.argumentKinds = {1};
  a.argumentTexts = {code};
  return a;
}
