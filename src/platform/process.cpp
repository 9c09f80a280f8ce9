#include "platform/process.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <thread>

extern char** environ;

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

std::vector<std::string> SplitCommandLine(const std::string& line) {
  std::vector<std::string> out;
  size_t i = 0, n = line.size();
  while (true) {
    while (i < n && uint8_t(line[i]) <= ' ') ++i;
    if (i >= n) break;
    std::string arg;
    bool quoted = false;
    for (; i < n && (quoted || uint8_t(line[i]) > ' '); ++i) {
      if (line[i] == '"') quoted = !quoted;
      else arg += line[i];
    }
    out.push_back(std::move(arg));
  }
  return out;
}

bool StartProcess(const std::vector<std::string>& argv, bool wait, const std::function<void()>& idle) {
  if (argv.empty() || argv[0].empty()) return false;
  std::vector<char*> cargs;
  for (const std::string& a : argv) cargs.push_back(const_cast<char*>(a.c_str()));
  cargs.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawnp(&pid, cargs[0], nullptr, nullptr, cargs.data(), environ) != 0) return false;
  if (!wait) {
    // Nobody waits for it in the game: reap it when it ends so that it
    // leaves no zombie behind.
    std::thread([pid] { int status; while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {} }).detach();
    return true;
  }
  while (true) {
    int status = 0;
    pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid || (r < 0 && errno != EINTR)) break;
    if (idle) idle();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

bool OpenWithDesktop(const std::string& target) { return StartProcess({"xdg-open", target}, false); }

bool ProcessExists(long pid) {
  if (pid <= 0 || pid != long(pid_t(pid))) return false;
  // Another user's process answers "not permitted": it exists all the same.
  return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

void SetProcessPriority(int priority) {
  static const int kNice[7] = {19, 5, 2, 0, -2, -5, -10};
  int nice = priority >= -3 && priority <= 3 ? kNice[priority + 3] : 0;
  ::setpriority(PRIO_PROCESS, 0, nice);
}

}  // namespace platform
