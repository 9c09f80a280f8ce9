// The program shell: start-up, the load/prepare/run sequence and the end of
// the process. The settings of a run come from command_line.
#pragma once

#include <string>
#include <vector>

#include "app/command_line.h"

// Runs the whole sequence; returns the process exit status.
int RunRunner(RunnerOptions& options, bool packed, const std::vector<std::string>& args);
