/*
 * Holds one factory pointer; each creation calls it again, and without a factory the result is
 * null.
 */
#include "platform/debug_window.h"

namespace platform {

namespace {
DebugWindowFactory g_factory = nullptr;
}  // namespace

void SetDebugWindowFactory(DebugWindowFactory factory) { g_factory = factory; }

std::unique_ptr<IDebugWindow> CreateDebugWindow() { return g_factory ? g_factory() : nullptr; }

}  // namespace platform
