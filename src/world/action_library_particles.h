// The particle actions of the action library (action_part*) and the
// effect action.
#pragma once

void RegisterParticleActionFunctions();
// The action system and slots forgotten (a fresh run).
void ResetParticleActions();
