/*
 * Defines the single state object that Graphics() returns by reference.
 */
#include "graphics/graphics_state.h"

namespace graphics_detail {
RGraphicsState g_state;
}
