/*
 * Defines the one state object that UiState() returns by reference.
 */
#include "ui/ui_state.h"

namespace ui_detail {
RUiState g_state;
}
