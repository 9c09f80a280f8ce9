#include "world/World_Init.h"

#include "code/Function_Table.h"
#include "graphics/Function_Resource.h"
#include "sound/Function_Sound.h"
#include "support/Function_Motion.h"
#include "support/Path_Main.h"
#include "world/Event_Main.h"
#include "world/Function_Action.h"
#include "world/Function_Action_Draw.h"
#include "world/Function_Action_Plan.h"
#include "world/Function_Action_Motion.h"
#include "world/Function_Action_Sound.h"
#include "world/Function_Collision.h"
#include "world/Function_Interaction.h"
#include "world/Run_Command.h"
#include "world/Variable_BuiltIn.h"

void RegisterWorld() {
  RegisterWorldVariables();
  RegisterEventFunctions();
  RegisterCommandFunctions();
  RegisterCollisionFunctions();
  RegisterActionFunctions();
  RegisterMotionActionFunctions();
  RegisterFunctionTable(InteractionFunctions());
  RegisterSoundFunctions();
  RegisterSoundActionFunctions();
  RegisterDrawActionFunctions();
  RegisterFunctionTable(PathFunctions());
  RegisterFunctionTable(MotionFunctions());
  RegisterPlanActionFunctions();
  RegisterResourceDrawFunctions();
}
