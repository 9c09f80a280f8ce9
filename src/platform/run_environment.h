// Process-wide state of the program shell: set at start-up, before any
// window exists, and kept for the whole process (not per game: a restarted
// or loaded game keeps it).
#pragma once

#include <string>
#include <vector>

struct RShellState {
  // The folder made for this run (built-in variable temp_directory); empty
  // when none could be made.
  std::string tempFolder;
  // Forbids writing files outside the working directory, registry writes,
  // programs, web pages, DLLs and extension packages (built-in variable
  // secure_mode).
  bool secureMode = false;
  // The file the game was loaded from (the runner itself for a packed game).
  std::string gameFile;
  // The arguments that belong to the game (parameter_count/parameter_string).
  std::vector<std::string> gameArguments;
};

RShellState& Shell();
