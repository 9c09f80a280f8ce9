#include "platform/termination.h"

#include <signal.h>

#include <initializer_list>

namespace platform {

namespace {

volatile sig_atomic_t g_requested = 0;

void OnTerminationSignal(int sig) {
  if (g_requested) {
    ::signal(sig, SIG_DFL);
    ::raise(sig);
    return;
  }
  g_requested = 1;
}

}  // namespace

void InstallTerminationHandlers() {
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    // A signal the runner was started ignoring (nohup, a background job's
    // interrupt) stays ignored.
    struct sigaction old {};
    if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    ::sigaction(sig, &action, nullptr);
  }
}

bool TerminationRequested() { return g_requested != 0; }

}  // namespace platform
