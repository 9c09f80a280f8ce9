// Arbitrary text as a scripted input file (--input): a script that cannot
// be read is refused with a message naming its line; one that is read
// delivers all its events, steps and waits, into a sink that checks the
// buttons it is handed, and reads its joysticks.
#include <cstddef>
#include <cstdint>
#include <string>

#include "input/scripted_input.h"
#include "platform/input_events.h"

namespace {

// Key codes may be anything (the input layer keeps only its own range);
// buttons are always one of the three.
class CCheckingSink : public platform::IInputEvents {
 public:
  void KeyDown(int) override {}
  void KeyUp(int) override {}
  void KeyChar(uint8_t) override {}
  void MouseDown(int button) override { Button(button); }
  void MouseUp(int button) override { Button(button); }
  void Wheel(bool) override {}
  void MouseMove(int, int) override {}
  void CloseRequest() override {}

 private:
  static void Button(int button) {
    if (button < 1 || button > 3) __builtin_trap();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  CScriptedInput script;
  script.SetCommandHandlers([](const std::string& c) { return c.empty() ? std::string("empty") : std::string(); },
                            [](const std::string&) {});
  std::string error;
  if (!script.Parse(text, error)) {
    if (error.rfind("Scripted input, line ", 0) != 0) __builtin_trap();
    return 0;
  }
  CCheckingSink sink;
  for (int64_t step = 0; step < 64 && script.AnythingLeft(); ++step) {
    script.DeliverBefore(step, sink);
    script.DeliverWaiting(sink);
  }
  script.DeliverBefore(INT64_MAX, sink);
  while (script.DeliverWaiting(sink)) {
  }
  platform::RJoystickState state;
  for (int j = -1; j < 4; ++j) script.Read(j, state);
  return 0;
}
