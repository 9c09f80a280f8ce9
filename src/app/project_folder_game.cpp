/*
 * Sends a folder through an in-memory build and any other path straight to the game file loader,
 * recording for the code layer which source texts belong to the game.
 */
#include "app/project_folder_game.h"

#include <filesystem>

#include "script/code_error.h"
#include "vqpack/commands.h"

namespace fs = std::filesystem;

bool IsProjectFolder(const std::string& path) {
  std::error_code ec;
  // The error_code form does not throw, so a missing path counts as a game file.
  return fs::is_directory(path, ec);
}

std::string GameNameOf(const std::string& path) {
  fs::path p = fs::path(path).lexically_normal();
  // "." and ".." are named by the folder they stand for.
  if (p.filename() == "." || p.filename() == "..") p = fs::absolute(p).lexically_normal();
  // Normalizing keeps a trailing slash, which leaves the filename empty; "." made absolute ends
  // the same way.
  if (!p.has_filename()) p = p.parent_path();  // "brickfall/"
  return p.stem().string();
}

LoadResult LoadGameOrProject(const std::string& path, CGameData& data, const LoadHooks& hooks) {
  if (!IsProjectFolder(path)) {
    // A plain game file has no project texts, so the list is set empty.
    SetCodeSourceFiles({});
    return LoadGameFile(path, data, hooks);
  }
  std::error_code ec;
  if (!fs::exists(fs::path(path) / "project.json", ec))
    return LoadResult{false, std::string(msg::kCannotRead) + " \"" + path + "\" is a folder without a project.json."};
  std::vector<uint8_t> bytes;
  std::string error;
  std::vector<vqpack::RProjectText> texts;
  if (!vqpack::BuildGameFileInMemory(path, bytes, error, &texts)) return LoadResult{false, error};
  std::vector<RCodeSourceFile> files;
  files.reserve(texts.size());
  for (auto& t : texts) files.push_back(RCodeSourceFile{std::move(t.file), std::move(t.text)});
  SetCodeSourceFiles(std::move(files));
  return LoadGameData(std::move(bytes), data, hooks);
}
