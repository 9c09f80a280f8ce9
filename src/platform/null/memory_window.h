// A game window that exists only in memory: its geometry is stored as set and
// its device records draws and drops them. Games run in it where there is no
// platform window (tests in one process, a machine without any usable GL).
#pragma once

#include <string>

#include "platform/window.h"

namespace platform {

// A GameWindowFactory that never fails.
ROpenedWindow OpenMemoryWindow(const RWindowRequest& r, std::string& error);

}  // namespace platform
