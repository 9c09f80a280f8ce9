/*
 * Turns an event type and number into readable text. EventDescription picks the wording by type
 * and passes the number to the helper that knows its meaning for that type: a step, key, mouse or
 * other event, or an object or trigger whose name is looked up. Numbers the helpers here don't
 * know become "<unknown>" rather than an error.
 */
#include "world/event_names.h"

#include "world/objects.h"
#include "world/triggers.h"

std::string StepName(int32_t number) {
  switch (number) {
    case 0: return "";
    case 1: return "Begin";
    case 2: return "End";
    default: return "<unknown>";
  }
}

// Keys with names of their own are handled by the switch; the regular runs of codes are worked out
// below it.
std::string KeyName(int32_t n) {
  switch (n) {
    case 0: return "<no key>";
    case 1: return "<any key>";
    case 8: return "<Backspace>";
    case 9: return "<Tab>";
    case 13: return "<Enter>";
    case 16: return "<Shift>";
    case 17: return "<Ctrl>";
    case 18: return "<Alt>";
    case 27: return "<Escape>";
    case 32: return "<Space>";
    case 33: return "<Page Up>";
    case 34: return "<Page Down>";
    case 35: return "<End>";
    case 36: return "<Home>";
    case 37: return "<Left>";
    case 38: return "<Up>";
    case 39: return "<Right>";
    case 40: return "<Down>";
    case 45: return "<Insert>";
    case 46: return "<Delete>";
    case 106: return "Keypad *";
    case 107: return "Keypad +";
    case 109: return "Keypad -";
    case 110: return "Keypad .";
    case 111: return "Keypad /";
    default: break;
  }
  // The codes of digits and capital letters equal their ASCII characters, so 65 gives "A-key".
  if ((n >= 48 && n <= 57) || (n >= 65 && n <= 90)) return std::string(1, char(n)) + "-key";
  if (n >= 96 && n <= 105) return "Keypad " + std::to_string(n - 96);
  // Function keys count from 1: 112 gives "F1" and 123 gives "F12".
  if (n >= 112 && n <= 123) return "F" + std::to_string(n - 111);
  return "<unknown>";
}

// The numbers have gaps, such as 12 to 15, 20 and 59, which fall through to the last return. Each
// range check also keeps the table index below it in bounds.
std::string MouseEventName(int32_t n) {
  static const char* const kFirst[] = {"Left Button", "Right Button", "Middle Button", "No Button",
                                       "Left Pressed", "Right Pressed", "Middle Pressed", "Left Released",
                                       "Right Released", "Middle Released", "Mouse Enter", "Mouse Leave"};
  static const char* const kDirs[] = {"Left", "Right", "Up", "Down"};
  static const char* const kButtons[] = {"Left", "Right", "Middle"};
  if (n >= 0 && n <= 11) return kFirst[n];
  if (n >= 16 && n <= 19) return std::string("Joystick 1 ") + kDirs[n - 16];
  // Joystick buttons count from 1, so 21 is button 1 and 28 is button 8.
  if (n >= 21 && n <= 28) return "Joystick 1 Button " + std::to_string(n - 20);
  if (n >= 31 && n <= 34) return std::string("Joystick 2 ") + kDirs[n - 31];
  if (n >= 36 && n <= 43) return "Joystick 2 Button " + std::to_string(n - 35);
  // Three runs of three share kButtons, each with its own base: 57 is 57 - 56 = 1, "Glob Right
  // Released".
  if (n >= 50 && n <= 52) return std::string("Glob ") + kButtons[n - 50] + " Button";
  if (n >= 53 && n <= 55) return std::string("Glob ") + kButtons[n - 53] + " Pressed";
  if (n >= 56 && n <= 58) return std::string("Glob ") + kButtons[n - 56] + " Released";
  if (n == 60) return "Mouse Wheel Up";
  if (n == 61) return "Mouse Wheel Down";
  return "<unknown>";
}

std::string OtherEventName(int32_t n) {
  static const char* const kFirst[] = {"Outside Room", "Intersect Boundary", "Game Start", "Game End",
                                       "Room Start", "Room End", "No More Lives", "Animation End",
                                       "End Of Path", "No More Health"};
  // The number is the index itself, so the bound must match the ten entries of kFirst.
  if (n >= 0 && n <= 9) return kFirst[n];
  // User events count from 0: number 10 is "User Defined 0", the same offset of 10 that event_user
  // adds.
  if (n >= 10 && n <= 25) return "User Defined " + std::to_string(n - 10);
  if (n == 30) return "Close Button";
  // Views count from 0 as well, so 47 is view 7.
  if (n >= 40 && n <= 47) return "Outside View " + std::to_string(n - 40);
  if (n >= 50 && n <= 57) return "Boundary View " + std::to_string(n - 50);
  return "<unknown>";
}

// The number is ignored for types 0, 1 and 8. For type 4 it is the index of the other object, and
// for type 11 that of the trigger.
std::string EventDescription(int32_t type, int32_t number) {
  switch (type) {
    case 0: return "Create Event";
    case 1: return "Destroy Event";
    case 2: return "Alarm Event for alarm " + std::to_string(number);
    case 3: return StepName(number) + " Step Event";
    case 4: return "Collision Event with object " + ObjectName(number);
    case 5: return "Keyboard Event for " + KeyName(number) + " Key";
    case 6: return "Mouse Event for " + MouseEventName(number);
    case 7: return "Other Event: " + OtherEventName(number);
    case 8: return "Draw Event";
    case 9: return "Key Press Event for " + KeyName(number) + " Key";
    case 10: return "Key Release Event for " + KeyName(number) + " Key";
    case 11: return "Trigger Event: " + TriggerName(number);
    default: return "<Unknown Event>";
  }
}
