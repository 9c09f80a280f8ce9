// The collision events of a step: the pairs of objects with a collision
// event between them, and the handler that tests their instances, puts
// solid ones back and raises the events both ways.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "world/world_state.h"

// Every pair (i, j) of objects, i <= j, for which one of them has a
// collision event with the other (through parents too), ordered by i then
// j. Rebuilt with the dispatch lists.
void BuildCollisionPairs();
const std::vector<std::pair<int32_t, int32_t>>& CollisionPairs();

// How the handler finds the instance pairs to test: a grid over the boxes
// when the lists are large enough for it to pay (automatic), always the
// grid, or every pair. All three raise the same events in the same order.
void SetCollisionSearch(ECollisionSearch search);
ECollisionSearch CollisionSearch();

// The collision phase of a step.
void HandleCollisions();
