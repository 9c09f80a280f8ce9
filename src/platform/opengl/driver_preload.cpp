#include "platform/opengl/driver_preload.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace platform::gl {

namespace {
// The driver files the GL loader would open, in its search order.
std::string FindDriver() {
  std::vector<std::string> dirs;
  if (const char* p = std::getenv("LIBGL_DRIVERS_PATH")) {
    std::string s = p;
    for (size_t at = 0; at <= s.size();) {
      size_t end = s.find(':', at);
      if (end == std::string::npos) end = s.size();
      if (end > at) dirs.push_back(s.substr(at, end - at));
      at = end + 1;
    }
  }
  for (const char* d : {"/usr/lib/x86_64-linux-gnu/dri", "/usr/lib64/dri", "/usr/lib/dri"}) dirs.push_back(d);
  std::error_code ec;
  for (const std::string& d : dirs) {
    std::string f = d + "/swrast_dri.so";
    if (std::filesystem::is_regular_file(f, ec)) return f;
  }
  return {};
}
}  // namespace

void PreloadDriver() {
  std::string driver = FindDriver();
  if (driver.empty()) return;
  // The handle is kept for the life of the process, as the loader keeps its own.
  std::thread([driver] { dlopen(driver.c_str(), RTLD_NOW | RTLD_GLOBAL); }).detach();
}

}  // namespace platform::gl
