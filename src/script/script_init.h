// Start-up of the code layer: every built-in function, variable and
// constant that belongs to it, registered once. The other subsystems'
// functions are registered by the program after these, in a fixed order.
#pragma once

// Later calls do nothing.
void InitCodeLayer();

// The code layer's run-time state back to program start: error reports and
// their settings, global variables, the game's constants, the step budget
// and the reading of missing variables. Registrations stay.
void ResetScriptRuntime();
