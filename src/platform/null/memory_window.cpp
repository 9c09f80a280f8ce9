/*
 * Pairs a window that has no native counterpart with a recording device it owns.
 */
#include "platform/null/memory_window.h"

#include <memory>

#include "platform/null/recording_device.h"

namespace platform {

namespace {
class CMemoryGameWindow : public CNullWindow {
 public:
  CRecordDevice device{1024, 768};
};
}  // namespace

ROpenedWindow OpenMemoryWindow(const RWindowRequest& r, std::string&) {
  auto w = std::make_unique<CMemoryGameWindow>();
  w->SetClientRect(r.x, r.y, r.w, r.h);
  ROpenedWindow o;
  // The device is a member of the window, so this pointer lasts only as long as `o.window` does.
  o.device = &w->device;
  o.window = std::move(w);
  return o;
}

}  // namespace platform
