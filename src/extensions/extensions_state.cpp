/*
 * Holds the one state object that every ExtensionsState() caller shares.
 */
#include "extensions/extensions_state.h"

#include "script/compiled_code.h"

namespace extensions_detail {
RExtensionsState g_state;
}
