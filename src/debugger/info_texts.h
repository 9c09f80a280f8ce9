// The texts of the debug window's information windows and status panels,
// read from the running game: the main global variables, the variables of
// one instance, all instances, and the instance under the mouse.
#pragma once

#include <cstdint>
#include <string>

// What a local-variable window shows: the instance with this id, or the
// first instance of the object with this name.
struct RLocalTarget {
  int32_t id = -1;
  std::string name;
};
// A typed integer names an instance id (the name then matches no object);
// any other text names an object.
RLocalTarget LocalTargetOf(const std::string& typed);

std::string GlobalVariablesText();
// "NO SUCH INSTANCE EXISTS" when the room has no such live instance.
std::string LocalVariablesText(const RLocalTarget& target);
std::string AllInstancesText();
// The id of the last live instance of the room, in list order, whose shape
// holds the room's mouse position; -1 when none does.
int32_t InstanceUnderMouse();

// An integer typed by the author (blanks around it allowed); false for
// anything else.
bool ParseTypedInteger(const std::string& text, int64_t& value);
