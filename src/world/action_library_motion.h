// The actions of the action library that move instances with respect to the
// others and ask about places and instances.
#pragma once

void RegisterMotionActionFunctions();
