// Start-up of the code layer: every built-in function, variable and
// constant that belongs to it, registered once. The other subsystems'
// functions are registered by the program after these, in a fixed order.
#pragma once

// Later calls do nothing.
void InitCodeLayer();

// The code layer's run state (script_state.h) back to program start: error
// reports and their settings, the error place, global variables, the game's
// constants, argument slots and call frames, the step budget and run depth,
// the reading of missing variables. Registrations stay, but for the
// built-in variables of higher layers, which register theirs again after
// the reset (ResetBuiltinVariables).
void ResetScriptRuntime();
