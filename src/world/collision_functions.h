// The script functions of the overlap searches: collision_*, place_*,
// position_*, instance_place and instance_position.
#pragma once

void RegisterCollisionFunctions();
