// Loading what the player names: a game file, a packed game, or a project
// folder, which is built in memory as the builder would pack it (no file is
// written) and then loaded like any game file.
#pragma once

#include <string>

#include "gamedata/game_loader.h"

// True when `path` names a project folder rather than a game file.
bool IsProjectFolder(const std::string& path);
// The game's name as captions show it: the file's or the folder's stem.
std::string GameNameOf(const std::string& path);
// Loads a game file or builds and loads a project folder. A mistake in the
// project comes back with the builder's message naming the file and field;
// errors in the code of such a game name its project file and line.
LoadResult LoadGameOrProject(const std::string& path, CGameData& data, const LoadHooks& hooks);
