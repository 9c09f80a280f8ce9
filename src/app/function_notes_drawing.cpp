// What the functions of drawing, the screen, views, surfaces and 3D give back and the errors they report.
#include "app/function_notes.h"

std::span<const RFunctionNote> DrawingFunctionNotes() { return {}; }
