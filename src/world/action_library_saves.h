// The save and load actions of the action library.
#pragma once

void RegisterSaveActionFunctions();
