// The sound system's part in the game's preparation.
#pragma once

struct CGameData;

// Starts the sound system (closing a running one), sets the global volume
// to 1.0 and prepares every sound with preload. An offline output follows
// the game's steps: each step lasts one step of the room speed, so a
// headless run's sound lines up with its frames. Never fails because of a
// sound.
bool PrepareGameSounds(CGameData& data);
