#include "ui/ui_reset.h"

#include "ui/ui_state.h"

// The message style's built-in pictures are made again on first use.
void ResetUiRuntime() { UiState() = RUiState{}; }
