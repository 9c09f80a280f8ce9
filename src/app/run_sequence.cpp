#include "app/run_sequence.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <set>

#include <unistd.h>

#include <chrono>
#include <random>

#include "app/command_line.h"
#include "app/debug_session.h"
#include "app/exec_game.h"
#include "app/reference_pages.h"
#include "app/input_session.h"
#include "app/loading_screen.h"
#include "app/prepare_game.h"
#include "app/project_folder_game.h"
#include "app/register_functions.h"
#include "app/runtime_reset.h"
#include "app/secure_mode.h"
#include "app/temp_folder.h"
#include "base/random.h"
#include "debugger/debugger.h"
#include "gamedata/game_loader.h"
#include "gamedata/helper_library.h"
#include "graphics/draw_functions.h"
#include "graphics/game_window.h"
#include "input/input.h"
#include "library/file_functions.h"
#include "library/included_file_functions.h"
#include "library/included_files.h"
#include "library/library_functions.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/run_environment.h"
#include "platform/termination.h"
#include "platform/user_store.h"
#include "script/error_report.h"
#include "script/function_registry.h"
#include "script/script_init.h"
#include "script/scripts.h"
#include "sound/sound_system.h"
#include "world/game_loop.h"
#include "world/game_world.h"
#include "vqpack/commands.h"

namespace {

// Removes the temporary folder however the run ends.
struct CTempFolderGuard {
  ~CTempFolderGuard() {
    RemoveTempFolder(Shell().tempFolder);
    Shell().tempFolder.clear();
  }
};

RIncludeContext IncludeContext() { return RIncludeContext{Shell().tempFolder}; }

// End-of-game clean-up, in this order: the D3DX library, the display device
// (released by the display once it exists), the sound system, the included
// files marked for removal.
void EndOfGameCleanUp(const CGameData& data) {
  UnloadD3DXLibrary();
  CloseGameWindow();
  CloseSoundSystem();
  StopInput();
  CloseAllFiles();  // what the game wrote reaches the disk whole
  RemoveIncludedFiles(data.includedFiles, IncludeContext());
}

// Hands the loaded game to the code layer and the world, with the run
// options: frame waits, a step limit, the random seed and the error log.
void AttachGame(CGameData& data, const RunnerOptions& o) {
  AttachWorld(&data);
  SetScripts(&data.scripts);
  ApplyGameSettings(data.settings);
  RunSettings().wait = !o.noWait;
  RunSettings().maxSteps = o.steps;
  if (o.haveSeed) SetFixedRandomizeSeed(uint32_t(uint64_t(o.seed)));
  if (!o.log.empty()) SetErrorLog(o.log);
  SetRegistryGameId(data.gameId);
  SetIncludeErrorHook([](const std::string& message) { ReportError(message, false); });
  SetIncludedFilesForGame(&data.includedFiles, IncludeContext());
  SetWaitIdle([] {
    if (LoopHooks().processMessages) LoopHooks().processMessages();
  });
  if (data.debugMode || o.debug) EnableDebugger();
}

using LoadFn = std::function<LoadResult(CGameData&, const LoadHooks&)>;

// Load, prepare and play (by default the main loop until the game ends);
// false when the run ended on a failure (already shown). `announce` shows
// the loading steps.
bool LoadAndRun(const LoadFn& load, CGameData& data, const RunnerOptions& o,
                const std::function<void()>& play = PlayGame, bool announce = true) {
  ResetRuntime();
  RegisterAllFunctions();
  InputOptions() = RInputOptions{o.headless, o.input, o.record};
  DisplayOptions() = RDisplayOptions{o.headless, o.frames, o.framesDir};
  ProgressFn progress = announce ? ProgressFn(LoadingProgress) : ProgressFn([](int, const std::string&) {});
  LoadHooks hooks;
  hooks.tempFolder = Shell().tempFolder;
  hooks.progress = progress;
  if (announce) hooks.showLoadingWindow = [&data](bool debug) { ShowLoadingWindow(data.settings, debug); };
  LoadResult loaded = load(data, hooks);
  if (!loaded.ok) {
    CloseLoadingWindow();
    ShowMessage(loaded.message);
    return false;
  }
  try {
    AttachGame(data, o);
    RPrepareContext ctx{data, IncludeContext(), CloseLoadingWindow};
    std::string failure;
    bool prepared = PrepareGame(ctx, progress, failure);
    CloseLoadingWindow();  // also when a step failed before the last one
    if (!prepared) {
      DisableDebugger();
      if (!failure.empty()) ShowMessage(failure);
      return false;
    }
    play();
  } catch (const std::exception&) {
    DisableDebugger();
    CloseLoadingWindow();
    AttachWorld(nullptr);
    ShowMessage(msg::kUnexpected);
    return false;
  }
  DisableDebugger();
  AttachWorld(nullptr);
  SetIncludedFilesForGame(nullptr, {});
  return true;
}

}  // namespace

int RunRunner(RunnerOptions& o, bool packed, const std::vector<std::string>& args) {
  namespace fs = std::filesystem;
  if (std::set<int64_t> frames; !ParseFrameList(o.frames, frames)) {
    std::fprintf(stderr, "vantorq: --frames \"%s\": expected step numbers and ranges from 1, such as 1,10,20-25\n",
                 o.frames.c_str());
    return 2;
  }
  // Trying code: the file is a program, run once in an otherwise empty
  // game; every argument after it is the code's.
  bool exec = !packed && !o.exec.empty();
  bool reference = !packed && !exec && !o.reference.empty();
  std::vector<std::string> execArgs;
  if (exec || reference) o.headless = true;
  if (exec) {
    if (!o.gameFile.empty()) execArgs.push_back(o.gameFile);
    execArgs.insert(execArgs.end(), args.begin(), args.end());
  }
  std::string exe = platform::ExecutablePath();
  std::string exeDir = fs::path(exe).parent_path().string();

  // The game: the runner's own, else the file named on the command line,
  // else the bundled demo beside the runner.
  bool demo = !packed && !exec && !reference && o.gameFile.empty();
  std::string game = packed ? exe : exec ? o.exec : reference ? "reference" : demo ? exeDir + "/demo.vqg" : o.gameFile;
  Shell().gameFile = game;
  Shell().gameArguments = args;
  SetDialogCaption(GameNameOf(game));

  // From here on a request to end from outside ends the game and cleans up.
  platform::InstallTerminationHandlers();
  std::mt19937 rng(uint32_t(std::chrono::system_clock::now().time_since_epoch().count()) ^
                   uint32_t(::getpid()) * 2654435761u);
  std::vector<std::string> tempBases = TempFolderBases(exeDir);
  RemoveStaleTempFolders(tempBases);
  Shell().tempFolder = CreateTempFolder(tempBases, rng);
  CTempFolderGuard removeTempFolder;
  if (Shell().tempFolder.empty()) ShowMessage(msg::kTempFailed);
  platform::CStore store(platform::CStore::DefaultPath());
  store.RemoveStaleTemporaries();
  Shell().secureMode = ReadSecureMode(store);

  if (demo && !platform::FileExists(game)) {
    ShowMessage("Error: No game file was given and the bundled demo \"" + game + "\" is missing.");
    return 1;
  }
  CGameData data;
  if (exec || reference) {
    int status = 1;
    auto load = [](CGameData& d, const LoadHooks& hooks) {
      std::mt19937 rng(1);
      return LoadGameData(vqpack::ComposeGameFile(EmptyExecGame(), rng), d, hooks);
    };
    auto play = [&] {
      status = exec ? PlayExecFile(game, execArgs)
                    : WithEmptyGameStarted([&](CInstance* self) { return WriteReferencePages(o.reference, self); });
    };
    bool ran = LoadAndRun(load, data, o, play, false);
    if (ran) EndOfGameCleanUp(data);
    else CloseGameWindow();
    return ran ? status : 1;
  }
  auto load = [&game](CGameData& d, const LoadHooks& hooks) { return LoadGameOrProject(game, d, hooks); };
  if (!LoadAndRun(load, data, o)) {
    CloseGameWindow();
    return 1;
  }
  EndOfGameCleanUp(data);
  // A game that ended on a fatal error (or on any error, when it aborts on
  // errors) did not end well: scripts and tests running it can tell.
  return GameEndingAfterError() ? 1 : 0;
}
