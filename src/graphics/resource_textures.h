// The one call that gives every image resource of the game its textures.
#pragma once

// Textures for every background, sprite and font of the game, in that
// order; called once the display's device exists (and after a device reset).
void PrepareResourceTextures();
