// Runs a code file as `vantorq --exec` does, optionally with scripts given
// as name=file pairs before it (the language has no functions of its own,
// so recursion benchmarks need a script):
// and optionally N more instances of object 1 (ids 100001 and up):
//   bench_code [-i N] [-s name=file]... FILE [args...]
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "gamedata/script.h"
#include "gamedata/shell_records.h"
#include "platform/files.h"
#include "script/function_registry.h"
#include "script/run_file.h"
#include "script/script_init.h"
#include "script/scripts.h"
#include "script/simple_world.h"
#include "script/world_interface.h"

int main(int argc, char** argv) {
  InitCodeLayer();
  ResourceList<CScript> scripts;
  int i = 1;
  int instances = 0;
  if (i + 1 < argc && std::string(argv[i]) == "-i") {
    instances = std::atoi(argv[i + 1]);
    i += 2;
  }
  for (; i + 1 < argc && std::string(argv[i]) == "-s"; i += 2) {
    std::string entry = argv[i + 1];
    size_t eq = entry.find('=');
    std::vector<uint8_t> bytes;
    if (eq == std::string::npos || !platform::ReadWholeFile(entry.substr(eq + 1), bytes)) {
      std::fprintf(stderr, "bad script %s\n", entry.c_str());
      return 2;
    }
    auto s = std::make_unique<CScript>();
    s->source.assign(bytes.begin(), bytes.end());
    scripts.Add(std::move(s), entry.substr(0, eq));
  }
  if (i >= argc) {
    std::fprintf(stderr, "usage: bench_code [-i N] [-s name=file]... FILE [args...]\n");
    return 2;
  }
  SetScripts(&scripts);
  if (!CompileScripts()) return 1;
  std::vector<std::string> args(argv + i + 1, argv + argc);
  int status = RunExecFile(argv[i], args, [instances](CSimpleWorld& world) {
    for (int k = 1; k <= instances; ++k) world.AddInstance(100000 + k, 1);
  });
  SetScripts(nullptr);
  return status;
}
