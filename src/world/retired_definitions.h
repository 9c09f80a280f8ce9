// Definitions (events, objects, time lines) replaced or deleted while the
// game runs. Code that changes them may itself be running from them, so the
// old ones are kept until the next step begins, when nothing runs any more.
#pragma once

#include <memory>

void RetireDefinition(std::shared_ptr<void> definition);
// Frees everything retired; called where no event or moment is running.
void FreeRetiredDefinitions();
