// A fresh folder for one test, removed afterwards.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// Scope guards undo a temporary folder, an environment variable and a working directory in their
// destructors, and two helpers write and read whole files as raw bytes. Guards unwind in reverse
// order of declaration, so a CWorkDir that enters a CTestDir belongs after it and leaves the
// folder before its removal.
class CTestDir {
 public:
  CTestDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vqtest_XXXXXX").string();
    // mkdtemp replaces the X's inside tmpl itself, so tmpl then holds the real name.
    path_ = ::mkdtemp(tmpl.data()) ? tmpl : std::string();
  }
  ~CTestDir() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& rel) const { return path_ + "/" + rel; }

 private:
  std::string path_;
};

inline void WriteText(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  // The temporary stream closes at the end of the statement, so a ReadText that follows sees the
  // full text.
  std::ofstream(path, std::ios::binary) << text;
}

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Sets an environment variable for the scope; restores the old value.
class CEnvVar {
 public:
  CEnvVar(const char* name, const char* value) : name_(name) {
    // Copied, because setenv may invalidate the pointer from getenv; had_ tells a variable set to
    // "" from an unset one.
    if (const char* old = std::getenv(name)) { had_ = true; old_ = old; }
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  ~CEnvVar() {
    if (had_) ::setenv(name_.c_str(), old_.c_str(), 1);
    else ::unsetenv(name_.c_str());
  }

 private:
  std::string name_, old_;
  bool had_ = false;
};

// Changes the working directory for the scope.
class CWorkDir {
 public:
  // The old directory is stored before the body changes it.
  explicit CWorkDir(const std::string& dir) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~CWorkDir() { std::filesystem::current_path(old_); }

 private:
  std::filesystem::path old_;
};
