// The game builder: project folder <-> game file.
#include "vqpack/commands.h"

#include <filesystem>

#include "base/byte_stream.h"
#include "gamedata/game_loader.h"
#include "gamedata/helper_library.h"
#include "gamedata/runner_mark.h"
#include "gamedata/scrambling.h"
#include "platform/files.h"
#include "vqpack/project_build.h"
#include "vqpack/project_unpack.h"

namespace fs = std::filesystem;

namespace vqpack {

namespace {

// Writes the game block into a stream of its own, so that both kinds of output append the same
// bytes after their padding. The generator is taken by reference and moves on with use; starting
// from the same seed gives the same block.
std::vector<uint8_t> Block(const CGameData& game, std::mt19937& rng) {
  CStream s;
  WriteGameBlock(s, game, rng);
  return s.TakeBuffer();
}

// The runner to pack the game into: a regular, executable file that
// carries the runner's mark. False with the problem otherwise.
bool ReadRunner(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  if (!platform::ReadWholeFile(path, bytes, error)) {
    error = "cannot read the runner executable: " + error + " (give it with --runner PATH)";
    return false;
  }
  std::error_code ec;
  fs::perms perms = fs::status(path, ec).permissions();
  // One execute bit of the three is enough, whoever it belongs to. A failed status query also
  // lands here, since this overload reports through ec instead of throwing.
  if (ec || (perms & (fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec)) == fs::perms::none) {
    error = "not an executable file; give the vantorq runner with --runner PATH";
    return false;
  }
  // Being executable is not enough: without this test another program could be packed, and the
  // result would not play the game.
  if (!CarriesRunnerMark(bytes)) {
    error = "not a vantorq runner (it lacks the runner's mark); give the runner with --runner PATH";
    return false;
  }
  return true;
}

}  // namespace

std::vector<uint8_t> ComposeGameFile(const CGameData& game, std::mt19937& rng) {
  std::vector<uint8_t> out(NextSearchPosition(0), 0);
  auto block = Block(game, rng);
  out.insert(out.end(), block.begin(), block.end());
  return out;
}

// Pads the runner to the next search position, appends the block, and then searches the result
// just as a reader would. Success means that the search finds this very block, not merely some
// block.
bool ComposeExecutable(const std::vector<uint8_t>& runner, const CGameData& game, std::mt19937& rng,
                       std::vector<uint8_t>& out, std::string& error) {
  size_t at = NextSearchPosition(runner.size());
  out = runner;
  out.resize(at, 0);
  auto block = Block(game, rng);
  out.insert(out.end(), block.begin(), block.end());
  // Stays -1 if the search throws, which can't equal the expected position and so ends in the
  // failure below.
  int64_t found = -1;
  try {
    found = FindGameBlock(out);
  } catch (const StreamError&) {
  }
  // The search returns the position just past the four-byte magic number, so a block placed at
  // 4096, say, must be found at 4100. A smaller result means an earlier match inside the runner.
  if (found != int64_t(at) + 4) {
    // The runner's own bytes hold the magic number on the search grid: the
    // packed game would never be found.
    error = "the runner executable holds the game data's magic number where the game is searched for";
    return false;
  }
  return true;
}

// Takes the bytes by value so that a caller can move a large file in. The fields are read in
// stored order, each starting where the last one ended, so the order of these calls is part of the
// file format. On failure the game may be partly filled and must not be used.
bool ReadGame(std::vector<uint8_t> bytes, CGameData& game, std::string& error) {
  try {
    CStream file(std::move(bytes));
    int64_t at = FindGameBlock(file.Buffer());
    if (at < 0) { error = msg::kNotValid; return false; }
    file.Seek(size_t(at));
    game.formatVersion = file.ReadInt();
    // The version is checked before the rest is read, because the layout of what follows depends
    // on it.
    if (game.formatVersion != kFormatVersion) { error = msg::kWrongVersion; return false; }
    game.debugMode = file.ReadBool();
    if (!game.settings.Load(file)) { error = msg::kResourceData; return false; }
    game.d3dxFileName = file.ReadString();
    game.d3dxFile = file.ReadCompressed()->TakeBuffer();
    auto body = Descramble(file);
    if (!ReadGameBody(*body, game, {})) { error = msg::kResourceData; return false; }
    return true;
  } catch (const std::exception&) {
    // Broken data shows up as an exception from a read or from unpacking; all of them become one
    // load message.
    error = msg::kCorrupted;
    return false;
  }
}

// Only project errors are turned into a message here. Others, such as running out of memory, pass
// through to BuildGameFileInMemory or RunBuild, which catch them.
bool BuildGame(const std::string& dir, CGameData& game, std::string& error, std::vector<RProjectText>* texts) {
  try {
    BuildProject(dir, game, texts);
  } catch (const ProjectError& e) {
    error = e.what();
    return false;
  }
  game.d3dxFileName = "D3DX8.dll";
  game.d3dxFile = D3DXMarkerFile();
  return true;
}

bool BuildGameFileInMemory(const std::string& dir, std::vector<uint8_t>& out, std::string& error,
                           std::vector<RProjectText>* texts) {
  try {
    CGameData game;
    if (!BuildGame(dir, game, error, texts)) return false;
    // Seeded afresh on each call, so two builds of the same project need not give equal bytes;
    // RunBuild with a seed is the way to get those.
    std::mt19937 rng(std::random_device{}());
    out = ComposeGameFile(game, rng);
    return true;
  } catch (const std::exception& e) {
    error = dir + ": " + (dynamic_cast<const std::bad_alloc*>(&e) ? "out of memory" : e.what());
    return false;
  }
}

namespace {

// Works in memory until the output is complete: the project is read first, then the runner, and
// the file is written last. A mistake in the project is therefore reported before a problem with
// the runner.
int Build(const BuildOptions& o, std::ostream& err) {
  CGameData game;
  std::string error;
  if (!BuildGame(o.projectDir, game, error)) {
    err << "vqpack: " << error << "\n";
    return 1;
  }
  // Tests whether a seed was given, not its value, so 0 is a seed like the others.
  std::mt19937 rng(o.seed ? *o.seed : std::random_device{}());
  std::vector<uint8_t> out;
  if (o.executable) {
    std::string runner = o.runner;
    if (runner.empty()) {
      // The stripped runner when the build made one; the runner itself otherwise.
      fs::path dir = fs::path(platform::ExecutablePath()).parent_path();
      std::error_code ec;
      runner = (dir / (fs::is_regular_file(dir / "vantorq-stripped", ec) ? "vantorq-stripped" : "vantorq")).string();
    }
    std::vector<uint8_t> runnerBytes;
    std::string error;
    // Composing is tried only when the runner was read, so the message printed comes from the
    // first of the two that failed.
    if (!ReadRunner(runner, runnerBytes, error) || !ComposeExecutable(runnerBytes, game, rng, out, error)) {
      err << "vqpack: " << runner << ": " << error << "\n";
      return 1;
    }
  } else {
    out = ComposeGameFile(game, rng);
  }
  if (!platform::WriteWholeFile(o.output, out)) {
    err << "vqpack: " << o.output << ": cannot write the file\n";
    return 1;
  }
  if (o.executable) {
    std::error_code ec;
    // Adds the execute bits to the permissions the new file already has, leaving its read and
    // write bits as they are.
    fs::permissions(o.output, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                    fs::perm_options::add, ec);
    if (ec) {
      err << "vqpack: " << o.output << ": cannot make it executable: " << ec.message() << "\n";
      return 1;
    }
  }
  return 0;
}

}  // namespace

int RunBuild(const BuildOptions& o, std::ostream& err) {
  try {
    return Build(o, err);
  } catch (const std::exception& e) {
    // Nothing is written before the game is complete: a failure here
    // leaves no output behind.
    err << "vqpack: " << o.projectDir << ": " << (dynamic_cast<const std::bad_alloc*>(&e) ? "out of memory" : e.what())
        << "\n";
    return 1;
  }
}

// Reads the whole game before touching the folder, so a file that can't be loaded creates no
// project. The bytes are moved into ReadGame and are not used after that.
int RunUnpack(const std::string& gamePath, const std::string& dir, std::ostream& err) {
  std::vector<uint8_t> bytes;
  std::string error;
  if (!platform::ReadWholeFile(gamePath, bytes, error)) {
    err << "vqpack: " << gamePath << ": " << msg::kCannotRead << " (" << error << ")\n";
    return 1;
  }
  try {
    CGameData game;
    if (!ReadGame(std::move(bytes), game, error)) {
      err << "vqpack: " << gamePath << ": " << error << "\n";
      return 1;
    }
    if (!WriteProjectFolder(UnpackToFiles(game), dir, error)) {
      err << "vqpack: " << error << "\n";
      return 1;
    }
  } catch (const std::exception& e) {
    err << "vqpack: " << gamePath << ": " << (dynamic_cast<const std::bad_alloc*>(&e) ? "out of memory" : e.what())
        << "\n";
    return 1;
  }
  return 0;
}

}  // namespace vqpack
