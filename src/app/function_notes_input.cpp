// What the functions of the keyboard, the mouse and joysticks give back and the errors they report.
#include "app/function_notes.h"

namespace {

// Every row has an empty third string, as none of these functions reports an error; a missing
// joystick shows in the returned value instead. That value is chosen per row: 0 for the axes and
// counts, "" for the name, 101 (the centre of 97 to 105) for the direction, and -1 for the point
// of view, where 0 would be a proper angle in degrees. When adding a row, keep the third string
// even if it is empty, since readers take "" to mean no errors.
constexpr RFunctionNote kNotes[] = {
    {"clipboard_get_text", "string: the text on the clipboard (\"\" when none)", ""},
    {"clipboard_has_text", "true when the clipboard holds text", ""},
    {"clipboard_set_text", "nothing (0)", ""},
    {"io_clear", "nothing (0)", ""},
    {"io_handle", "nothing (0)", ""},
    {"joystick_axes", "real: the joystick's number of axes (0 for no joystick)", ""},
    {"joystick_buttons", "real: the joystick's number of buttons (0 for no joystick)", ""},
    {"joystick_check_button", "true when the button (1 to 32) is held", ""},
    {"joystick_direction", "real: the direction as a numeric key code, 97 to 105 (101 when centred or no joystick)", ""},
    {"joystick_exists", "true when the joystick is there", ""},
    {"joystick_has_pov", "true when the joystick has a point-of-view control", ""},
    {"joystick_name", "string: the joystick's name (\"\" for no joystick)", ""},
    {"joystick_pov", "real: the point-of-view direction in degrees, or -1 when centred or no joystick", ""},
    {"joystick_rpos", "real: the r axis, -1 to 1 (0 for no joystick)", ""},
    {"joystick_upos", "real: the u axis, -1 to 1 (0 for no joystick)", ""},
    {"joystick_vpos", "real: the v axis, -1 to 1 (0 for no joystick)", ""},
    {"joystick_xpos", "real: the x axis, -1 to 1 (0 for no joystick)", ""},
    {"joystick_ypos", "real: the y axis, -1 to 1 (0 for no joystick)", ""},
    {"joystick_zpos", "real: the z axis, -1 to 1 (0 for no joystick)", ""},
    {"keyboard_check", "true when the key is held", ""},
    {"keyboard_check_direct", "true when the key is held", ""},
    {"keyboard_check_pressed", "true when the key went down this step", ""},
    {"keyboard_check_released", "true when the key went up this step", ""},
    {"keyboard_clear", "nothing (0)", ""},
    {"keyboard_get_map", "real: the key the key is mapped to", ""},
    {"keyboard_get_numlock", "true when num lock is on", ""},
    {"keyboard_key_press", "nothing (0)", ""},
    {"keyboard_key_release", "nothing (0)", ""},
    {"keyboard_set_map", "nothing (0)", ""},
    {"keyboard_set_numlock", "nothing (0)", ""},
    {"keyboard_unset_map", "nothing (0)", ""},
    {"keyboard_wait", "nothing (0)", ""},
    {"mouse_check_button", "true when the button is held", ""},
    {"mouse_check_button_pressed", "true when the button went down this step", ""},
    {"mouse_check_button_released", "true when the button went up this step", ""},
    {"mouse_clear", "nothing (0)", ""},
    {"mouse_wait", "nothing (0)", ""},
    {"mouse_wheel_down", "true when the wheel turned down this step", ""},
    {"mouse_wheel_up", "true when the wheel turned up this step", ""},
};

}  // namespace

// Hands out a view of the constant table, not a copy, with the length taken from the array. It
// costs nothing to call again, and pointers to the rows stay good for the whole run.
std::span<const RFunctionNote> InputFunctionNotes() { return kNotes; }
