// Registers the game functions of sprites, backgrounds, tiles, fonts and
// text drawing (once; later calls do nothing).
#pragma once

void RegisterResourceDrawFunctions();
