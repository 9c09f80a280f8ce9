/*
 * Joins the notes of ten subjects into one list and finds a note by function name. Both the list
 * and the name index are built on first use and kept; the index holds views and pointers into the
 * subjects' tables, so those must stay in place.
 */
#include "app/function_notes.h"

#include <array>
#include <unordered_map>

std::span<const std::span<const RFunctionNote>> AllFunctionNotes() {
  static const std::array<std::span<const RFunctionNote>, 10> all = {
      ActionFunctionNotes(), CodeFunctionNotes(),         DrawingFunctionNotes(), FileAndDataFunctionNotes(),
      InputFunctionNotes(),  InstanceFunctionNotes(),     ParticleFunctionNotes(), RoomAndGameFunctionNotes(),
      SoundFunctionNotes(),  SpriteFunctionNotes(),
  };
  return all;
}

const RFunctionNote* FindFunctionNote(std::string_view name) {
  static const std::unordered_map<std::string_view, const RFunctionNote*> byName = [] {
    std::unordered_map<std::string_view, const RFunctionNote*> map;
    // emplace keeps the first entry for a name, so on a duplicate the earlier subject in the list
    // wins.
    for (auto notes : AllFunctionNotes())
      for (const RFunctionNote& note : notes) map.emplace(note.name, &note);
    return map;
  }();
  auto it = byName.find(name);
  return it == byName.end() ? nullptr : it->second;
}
