#include "library/library_state.h"

#include <cmath>

namespace library_detail {
RLibraryState g_state;
}

// The accessors of units whose types this header includes (so that they
// need not include it back).
RDataStructures& DataStructures() { return LibraryState().dataStructures; }
double DsPrecision() { return LibraryState().dsPrecision; }
void SetDsPrecision(double p) { LibraryState().dsPrecision = std::fabs(p); }
