// The game's triggers while it runs: compiled conditions and look-ups.
#pragma once

#include <cstdint>
#include <string>

class CCode;

// Compiles every trigger condition; the first failure is a fatal report
// and false.
bool PrepareTriggers();
// The compiled condition of trigger t, or null.
const CCode* TriggerCondition(int32_t t);
// The trigger's name, "<Deleted>" for a missing one.
std::string TriggerName(int64_t t);
// The first trigger whose constant name equals the name, else -1.
int32_t FindTriggerByConstant(const std::string& name);
