// The dispatch lists: for each event type and number the loop raises, the
// objects that have the event (their own or inherited), so that a step
// raises events only where they exist.
#pragma once

#include <cstdint>
#include <vector>

// For each event type and number the loop raises, the ascending objects
// whose FindEvent finds one.
void BuildDispatchLists();
const std::vector<int32_t>& DispatchList(int type, int32_t number);
// Raises (type, number) for every live instance of the listed objects, in
// list order, with other = the instance.
void DispatchEvent(int type, int32_t number);
