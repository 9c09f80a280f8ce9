// Start-up of the code layer: every built-in function, variable and
// constant that belongs to it, registered once. The other subsystems'
// functions are registered by the program after these, in a fixed order.
#pragma once

// Later calls do nothing.
void InitCodeLayer();
