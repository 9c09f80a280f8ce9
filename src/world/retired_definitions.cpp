/*
 * Holds shared references to retired definitions in one list, type-erased so any kind fits, until
 * that list is cleared.
 */
#include "world/retired_definitions.h"

#include <utility>
#include <vector>

namespace {
std::vector<std::shared_ptr<void>>& Retired() {
  static std::vector<std::shared_ptr<void>> retired;
  return retired;
}
}  // namespace

void RetireDefinition(std::shared_ptr<void> definition) {
  if (definition) Retired().push_back(std::move(definition));
}

void FreeRetiredDefinitions() { Retired().clear(); }
