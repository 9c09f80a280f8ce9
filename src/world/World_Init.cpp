/*
 * Registers the world's built-in variables, then its event, command and action functions.
 */
#include "world/World_Init.h"

#include "world/Event_Main.h"
#include "world/Function_Action.h"
#include "world/Run_Command.h"
#include "world/Variable_BuiltIn.h"

void RegisterWorld() {
  RegisterWorldVariables();
  RegisterEventFunctions();
  RegisterCommandFunctions();
  RegisterActionFunctions();
}
