#include "vqpack/project_folder.h"

#include <filesystem>
#include <random>
#include <set>

#include "platform/files.h"

namespace fs = std::filesystem;

namespace vqpack {

namespace {

// A new folder `stem` + a number in `parent`; empty when none can be made.
fs::path MakeTempFolder(const fs::path& parent, const std::string& stem, std::error_code& ec) {
  std::mt19937 rng{std::random_device{}()};
  for (int tries = 0; tries < 20; ++tries) {
    fs::path tmp = parent / (stem + std::to_string(rng() % 1000000));
    if (fs::create_directory(tmp, ec)) return tmp;
    if (ec) break;  // not a name taken: the folder cannot hold a new one
  }
  return fs::path();
}

// Writes every file below `tmp`.
bool WriteTree(const ProjectFiles& files, const fs::path& tmp, const std::string& dir, std::string& error) {
  for (const auto& [rel, bytes] : files) {
    fs::path p = fs::path(rel).lexically_normal();
    if (p.empty() || p.is_absolute() || *p.begin() == "..") {
      error = dir + ": " + rel + ": not a path inside the project folder";
      return false;
    }
    std::error_code ec;
    fs::create_directories((tmp / p).parent_path(), ec);
    if (!platform::WriteWholeFile((tmp / p).string(), bytes)) {
      error = dir + ": cannot write " + rel;
      return false;
    }
  }
  return true;
}

// A new folder: written beside it, then renamed into place.
bool WriteNew(const ProjectFiles& files, const fs::path& target, const std::string& dir, std::string& error) {
  std::error_code ec;
  fs::path parent = target.parent_path();
  // The folders this call makes on the way, to take away again on failure.
  fs::path firstMade;
  for (fs::path p = parent; !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
    firstMade = p;
    if (p == p.parent_path()) break;
  }
  fs::create_directories(parent, ec);
  auto fail = [&](const std::string& message) {
    error = message;
    for (fs::path p = parent; !firstMade.empty(); p = p.parent_path()) {
      fs::remove(p, ec);  // only while empty
      if (p == firstMade || p == p.parent_path()) break;
    }
    return false;
  };
  fs::path tmp = MakeTempFolder(parent, target.filename().string() + ".vqtmp", ec);
  if (tmp.empty()) return fail(dir + ": cannot create a folder beside it" + (ec ? ": " + ec.message() : ""));
  std::string writeError;
  if (!WriteTree(files, tmp, dir, writeError)) {
    fs::remove_all(tmp, ec);
    return fail(writeError);
  }
  fs::rename(tmp, target, ec);
  if (ec) {
    std::string message = dir + ": " + ec.message();
    fs::remove_all(tmp, ec);
    return fail(message);
  }
  return true;
}

// An existing empty folder keeps its place (it may be the working folder or
// a mount point, which cannot be replaced): the files are written into a
// temporary folder inside it, whose entries then move up one by one; a
// failure moves back those already moved.
bool WriteInto(const ProjectFiles& files, const fs::path& target, const std::string& dir, std::string& error) {
  std::error_code ec;
  fs::path tmp = MakeTempFolder(target, ".vqtmp", ec);
  if (tmp.empty()) {
    error = dir + ": cannot create a folder in it" + (ec ? ": " + ec.message() : "");
    return false;
  }
  if (!WriteTree(files, tmp, dir, error)) {
    fs::remove_all(tmp, ec);
    return false;
  }
  std::set<std::string> tops;
  for (const auto& entry : files) tops.insert(fs::path(entry.first).lexically_normal().begin()->string());
  std::vector<std::string> moved;
  for (const std::string& name : tops) {
    if (fs::exists(fs::symlink_status(target / name, ec))) {
      error = dir + ": " + name + " appeared in the folder while unpacking";
      break;
    }
    fs::rename(tmp / name, target / name, ec);
    if (ec) {
      error = dir + ": " + ec.message();
      break;
    }
    moved.push_back(name);
  }
  if (moved.size() != tops.size()) {
    for (const std::string& name : moved) fs::rename(target / name, tmp / name, ec);
    fs::remove_all(tmp, ec);
    return false;
  }
  fs::remove(tmp, ec);
  return true;
}

}  // namespace

bool WriteProjectFolder(const ProjectFiles& files, const std::string& dir, std::string& error) {
  std::error_code ec;
  fs::path target = fs::absolute(dir, ec).lexically_normal();
  if (ec || dir.empty()) {
    error = dir + ": not a usable folder name";
    return false;
  }
  // "out/", "out/." and "." end in an empty name: the folder is the one
  // before it.
  if (!target.has_filename()) target = target.parent_path();
  fs::file_status st = fs::status(target, ec);
  if (!fs::exists(st)) return WriteNew(files, target, dir, error);
  if (!fs::is_directory(st)) {
    error = dir + ": exists and is not a folder";
    return false;
  }
  if (!fs::is_empty(target, ec) || ec) {
    error = dir + ": the folder exists and is not empty";
    return false;
  }
  return WriteInto(files, target, dir, error);
}

}  // namespace vqpack
