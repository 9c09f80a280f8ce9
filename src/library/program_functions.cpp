// Programs and the environment: execute_program, execute_shell, the game's
// command line and environment variables. Programs start directly with
// their arguments split out, never through a shell, so game text is never
// read as commands.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "library/game_writes.h"
#include "library/library_functions.h"
#include "platform/files.h"
#include "platform/game_paths.h"
#include "platform/process.h"
#include "platform/run_environment.h"

namespace {

bool Refused(const std::string& prog) {
  if (!SecureMode()) return false;
  ReportError("In Secure mode you cannot execute program " + prog, false);
  return true;
}

// The program and its arguments: a program named with a folder goes
// through the path layer, a bare name is searched in PATH.
std::vector<std::string> CommandOf(const std::string& prog, const std::string& arg) {
  std::vector<std::string> argv = platform::SplitCommandLine(arg);
  std::string program = prog;
  if (program.size() >= 2 && program.front() == '"' && program.back() == '"')
    program = program.substr(1, program.size() - 2);
  if (platform::HasFolder(program)) program = platform::HostPath(program);
  argv.insert(argv.begin(), program);
  return argv;
}

bool IsExecutableFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IXUSR);
}

VQ_HANDLER(F_ExecuteProgram) {
  const std::string& prog = args[0].Str();
  if (Refused(prog)) return;
  if (!platform::StartProcess(CommandOf(prog, args[1].Str()), IsTrue(args[2]), WaitIdle()))
    ReportError("Cannot execute " + prog, false);
}

// Opens a program with its arguments, or a document or address with the
// desktop's opener.
VQ_HANDLER(F_ExecuteShell) {
  const std::string& prog = args[0].Str();
  if (Refused(prog)) return;
  std::vector<std::string> argv = CommandOf(prog, args[1].Str());
  const std::string target = argv[0];
  bool direct = IsExecutableFile(target) ||
                (!platform::HasFolder(target) && target.find_first_of(".:") == std::string::npos);
  bool started = direct ? platform::StartProcess(argv, false)
                        : platform::OpenWithDesktop(platform::FileExists(target) ? target : prog);
  if (!started) ReportError("Cannot execute " + prog, false);
}

VQ_HANDLER(F_ParameterCount) { result.SetReal(double(Shell().gameArguments.size())); }

VQ_HANDLER(F_ParameterString) {
  int64_t n = RoundToInteger(args[0].real);
  const auto& params = Shell().gameArguments;
  if (n == 0) {
    std::string program = Shell().gameFile.empty() ? platform::ExecutablePath() : Shell().gameFile;
    std::error_code ec;
    std::filesystem::path abs = std::filesystem::absolute(program, ec);
    result.SetString(ec ? program : abs.string());
  } else if (n > 0 && n <= int64_t(params.size())) {
    result.SetString(params[size_t(n - 1)]);
  } else {
    result.SetString("");
  }
}

VQ_HANDLER(F_EnvironmentGetVariable) {
  const char* v = std::getenv(args[0].Str().c_str());
  result.SetString(v ? v : "");
}

const RFunctionEntry kFunctions[] = {
    {"execute_program", &F_ExecuteProgram, 3}, {"execute_shell", &F_ExecuteShell, 2},
    {"parameter_count", &F_ParameterCount, 0}, {"parameter_string", &F_ParameterString, 1},
    {"environment_get_variable", &F_EnvironmentGetVariable, 1},
};

}  // namespace

std::span<const RFunctionEntry> ProgramFunctions() { return kFunctions; }
