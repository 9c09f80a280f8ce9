#include "platform/Platform_Process.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

bool ApplyGamePriority(int level) {
  int raise = level == 1 ? 1 : level == 2 ? 10 : 0;
  if (raise == 0) return false;
  // On Linux a nice value belongs to a thread; the thread id names this one.
  id_t self = id_t(::syscall(SYS_gettid));
  errno = 0;
  int current = ::getpriority(PRIO_PROCESS, self);
  if (current == -1 && errno != 0) return false;
  return ::setpriority(PRIO_PROCESS, self, current - raise) == 0;
}

}  // namespace platform
