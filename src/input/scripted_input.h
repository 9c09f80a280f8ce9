// Scripted input for headless runs and recordings of what the player did.
//
// A script is plain text, one event per line: the step before which the
// event arrives (counted from 1, as --steps counts), optionally the word
// `wait` (the event arrives while the game waits inside that step, in
// keyboard_wait or mouse_wait), then the event. `#` starts a comment.
//
//   10 key_down vk_left        keys: a number, a vk_ constant or 'A'
//   14 key_up vk_left
//   20 key vk_space            down and up in the same step
//   21 char a                  a typed character; `char 8` gives a code
//   22 text hello world        every character of the rest of the line
//   30 mouse_move 120 64       window pixels
//   30 mouse_down left         left, right, middle or 1..3
//   31 mouse_up left
//   31 click right             down and up in the same step
//   32 wheel up                up or down
//   40 close                   the window's close button
//   50 joy 1 connect Pad       joysticks 1 and 2; the rest is the name
//   51 joy 1 axis x -1         x y z r u v, from -1 to 1
//   52 joy 1 button 3 down     buttons 1..32, down or up
//   53 joy 1 pov 90            degrees, or `centre`
//   60 joy 1 disconnect
//   70 debug pause             a command for the debug window (the rest of
//                              the line is the command's; `#` inside double
//                              quotes is no comment there)
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/input_events.h"

struct RScriptedEvent {
  int64_t step = 0;
  bool wait = false;
  std::vector<std::string> words;  // the event and its arguments
  int line = 0;
};

class CScriptedInput : public platform::IJoysticks {
 public:
  // Who reads `debug` lines: `check` says what is wrong with a command
  // (empty when it can be run), `run` runs it when its step comes. Without
  // them a script with `debug` lines cannot be read.
  void SetCommandHandlers(std::function<std::string(const std::string&)> check,
                          std::function<void(const std::string&)> run) {
    checkCommand_ = std::move(check);
    runCommand_ = std::move(run);
  }
  // False with a message naming the line for a script that cannot be read.
  bool Parse(const std::string& text, std::string& error);
  bool Load(const std::string& file, std::string& error);

  // Delivers every event due before `step` that has not arrived yet.
  void DeliverBefore(int64_t step, platform::IInputEvents& to);
  // Delivers the next group of `wait` events (one step's worth); false when
  // none is left.
  bool DeliverWaiting(platform::IInputEvents& to);
  bool AnythingLeft() const { return next_ < events_.size() || nextWait_ < waits_.size(); }

  bool Read(int index, platform::RJoystickState& state) override;

 private:
  void Deliver(const RScriptedEvent& e, platform::IInputEvents& to);
  std::function<std::string(const std::string&)> checkCommand_;
  std::function<void(const std::string&)> runCommand_;
  std::vector<RScriptedEvent> events_, waits_;
  size_t next_ = 0, nextWait_ = 0;
  bool connected_[2] = {};
  platform::RJoystickState joy_[2];
};

// Writes what arrives, with the step it arrives before, in the script
// format, and passes it on; joystick changes are written as they are read.
class CInputRecorder : public platform::IInputEvents, public platform::IJoysticks {
 public:
  CInputRecorder(std::FILE* out, platform::IInputEvents& to, platform::IJoysticks* joysticks);
  ~CInputRecorder() override;
  // The step that the next events arrive before, and whether the game
  // waits inside it.
  void SetStep(int64_t step, bool waiting) {
    step_ = step;
    waiting_ = waiting;
  }

  void KeyDown(int code) override;
  void KeyUp(int code) override;
  void KeyChar(uint8_t c) override;
  void MouseDown(int button) override;
  void MouseUp(int button) override;
  void Wheel(bool up) override;
  void MouseMove(int x, int y) override;
  void CloseRequest() override;
  bool Read(int index, platform::RJoystickState& state) override;

 private:
  void Write(const std::string& event);
  std::FILE* out_;
  platform::IInputEvents& to_;
  platform::IJoysticks* joysticks_;
  int64_t step_ = 1;
  bool waiting_ = false;
  bool seen_[2] = {};
  platform::RJoystickState last_[2];
};
