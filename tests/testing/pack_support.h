// Helpers of the builder's tests: temporary folders, whole-game comparison
// and running the builder as a process.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base/byte_stream.h"
#include "gamedata/game_data.h"
#include "vqpack/commands.h"
#include "vqpack/project_build.h"
#include "vqpack/project_unpack.h"

namespace packtest {

namespace fs = std::filesystem;

// The folder that holds every test's temporary folders in this process.
inline fs::path TempRoot() { return fs::temp_directory_path() / ("vqpack_tests_" + std::to_string(::getpid())); }

// A fresh, empty folder for one test.
inline std::string TempDir(const std::string& name) {
  fs::path p = TempRoot() / name;
  fs::remove_all(p);
  fs::create_directories(p);
  return p.string();
}

inline std::string FullProject() { return std::string(VQ_SOURCE_DIR) + "/tests/vqpack/projects/full"; }

// Everything a game stores, with the random choices fixed: equal bytes mean
// equal games.
inline std::vector<uint8_t> Serialise(const CGameData& d) {
  std::mt19937 rng(7);
  CStream s;
  WriteGameBlockHeader(s, d);
  WriteGameBody(s, d, rng);
  return s.Buffer();
}

// The game as the runner reads it back from a built file.
inline void LoadBack(const CGameData& d, CGameData& out) {
  std::mt19937 rng(5);
  std::string error;
  ASSERT_TRUE(vqpack::ReadGame(vqpack::ComposeGameFile(d, rng), out, error)) << error;
}

// unpack, then build again.
inline void UnpackAndBuild(const CGameData& d, const std::string& dir, CGameData& out) {
  std::string error;
  ASSERT_TRUE(vqpack::WriteProjectFolder(vqpack::UnpackToFiles(d), dir, error)) << error;
  try {
    vqpack::BuildProject(dir, out);
  } catch (const vqpack::ProjectError& e) {
    FAIL() << "unpacked project does not build: " << e.what();
  }
}

inline std::string ReadText(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

inline void WriteText(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Runs a command line; returns its exit status and what it wrote to stderr.
inline int RunCommand(const std::string& command, std::string& errors) {
  std::string errFile = TempDir("cmd_err") + "/stderr.txt";
  int status = std::system((command + " 2>" + errFile).c_str());
  errors = ReadText(errFile);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace packtest
