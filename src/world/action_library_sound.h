// The sound and CD actions of the action library.
#pragma once

void RegisterSoundActionFunctions();
