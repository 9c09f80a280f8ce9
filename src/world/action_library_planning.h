// The motion planning actions of the action library: one linear or
// potential step towards a point.
#pragma once

void RegisterPlanActionFunctions();
