// The sound device through SDL: the mixer's frames are pulled on SDL's audio
// thread.
#pragma once

namespace platform::sdl {

// Makes the sound system open the sound device (windowed runs); without
// it, sound goes to a null or file output.
void InstallAudioDevice();

}  // namespace platform::sdl
