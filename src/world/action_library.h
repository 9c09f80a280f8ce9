// The action library functions that the world can carry out so far.
#pragma once

void RegisterActionFunctions();
