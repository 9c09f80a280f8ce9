// What each built-in function gives back and which errors it shows the
// player, for the reference pages. The notes are kept by hand beside the
// handlers, by subject; a test keeps them in step with the registry (every
// registered function has a note and every note names one).
#pragma once

#include <span>
#include <string_view>

struct RFunctionNote {
  const char* name;
  // What the call gives back: "nothing (0)", "string", "real: ...".
  const char* returns;
  // The error messages it reports, one a line, as the player sees them;
  // <...> stands for a part filled in from the call, " (fatal)" at the end
  // marks one that ends the game, and a line starting with '~' describes
  // errors that are not fixed texts. Empty: none.
  const char* errors;
};

// The notes of one subject each.
std::span<const RFunctionNote> ActionFunctionNotes();
std::span<const RFunctionNote> CodeFunctionNotes();
std::span<const RFunctionNote> DrawingFunctionNotes();
std::span<const RFunctionNote> FileAndDataFunctionNotes();
std::span<const RFunctionNote> InputFunctionNotes();
std::span<const RFunctionNote> InstanceFunctionNotes();
std::span<const RFunctionNote> ParticleFunctionNotes();
std::span<const RFunctionNote> RoomAndGameFunctionNotes();
std::span<const RFunctionNote> SoundFunctionNotes();
std::span<const RFunctionNote> SpriteFunctionNotes();

// Every subject's notes, in that order.
std::span<const std::span<const RFunctionNote>> AllFunctionNotes();

// The note of `name`, or null.
const RFunctionNote* FindFunctionNote(std::string_view name);
