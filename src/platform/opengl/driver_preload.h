// Loading the system's OpenGL driver on a thread of its own while the runner
// starts. The software driver links a whole compiler and takes a few hundred
// milliseconds to load and relocate; started first, that work overlaps the
// display check, the loading window and the reading of the game instead of
// following them. When the window's context asks for the driver, the loader
// finds it already in memory.
#pragma once

namespace platform::gl {

// Starts the preload and returns at once; does nothing when no driver file
// is found where the GL loader looks for it.
void PreloadDriver();

}  // namespace platform::gl
