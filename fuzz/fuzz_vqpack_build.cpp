// The builder over mutated project folders. The input is a small project as
// text: project.json, then files and links, each after a line
//   @@ path        a file with the lines that follow as its contents
//   @@> path       a link whose target is the line that follows
// written into a fresh folder, which is then built in-process. Bad projects
// must end in ProjectError (anything else escapes and is reported), and a
// project that builds must not have read the canary files that lie outside
// its folder, however its paths and links point there.
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gamedata/game_data.h"
#include "vqpack/project_build.h"

namespace fs = std::filesystem;

namespace {

const char kCanary[] = "canary: this file lies outside the project folder";

// The fuzzer's folder: the project folder "p" is made anew for each input;
// beside it lie the canaries.
const fs::path& Base() {
  static const fs::path base = [] {
    fs::path b = fs::temp_directory_path() / ("vq_fuzz_vqpack_" + std::to_string(::getpid()));
    fs::create_directories(b / "outside");
    for (const char* name : {"outside.txt", "outside/code.txt", "outside/project.json", "outside/obj.json"})
      std::ofstream(b / name, std::ios::binary) << kCanary;
    return b;
  }();
  return base;
}

// A path inside the project folder made of any header: letters, digits and
// "._-" in at most four parts, none of them "." or "..". Empty when nothing
// usable is left.
std::string SafePath(const std::string& raw) {
  std::string out, part;
  int parts = 0;
  auto flush = [&] {
    if (!part.empty() && part != "." && part != ".." && parts < 4) {
      out += (out.empty() ? "" : "/") + part;
      ++parts;
    }
    part.clear();
  };
  for (unsigned char c : raw) {
    if (c == '/') flush();
    else if (std::isalnum(c) || c == '.' || c == '_' || c == '-') part += char(c);
  }
  flush();
  return out.size() > 120 ? std::string() : out;
}

void WriteProject(const fs::path& dir, const std::string& input) {
  std::vector<std::string> parts;
  for (size_t at = 0;;) {
    size_t next = input.find("\n@@", at);
    parts.push_back(input.substr(at, next == std::string::npos ? std::string::npos : next - at));
    if (next == std::string::npos || parts.size() == 12) break;
    at = next + 3;
  }
  std::ofstream(dir / "project.json", std::ios::binary) << parts[0];
  for (size_t i = 1; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    bool link = !part.empty() && part[0] == '>';
    size_t eol = part.find('\n');
    std::string path = SafePath(part.substr(link ? 1 : 0, eol == std::string::npos ? std::string::npos : eol - (link ? 1 : 0)));
    std::string body = eol == std::string::npos ? std::string() : part.substr(eol + 1);
    if (path.empty()) continue;
    std::error_code ec;
    fs::create_directories((dir / path).parent_path(), ec);
    if (link) fs::create_symlink(body.substr(0, body.find('\n')), dir / path, ec);
    else std::ofstream(dir / path, std::ios::binary) << body;
  }
}

bool HasCanary(const std::string& s) { return s.find(kCanary) != std::string::npos; }
bool HasCanary(const std::vector<uint8_t>& b) { return HasCanary(std::string(b.begin(), b.end())); }
bool HasCanary(const CEvent& e) {
  for (const auto& a : e.actions) {
    if (HasCanary(a.code)) return true;
    for (const auto& t : a.argumentTexts)
      if (HasCanary(t)) return true;
  }
  return false;
}

// Every place a project file's contents can end up.
bool ReadOutside(const CGameData& g) {
  bool found = HasCanary(g.gameInfo.text);
  for (const auto& c : g.libraryInitCode) found |= HasCanary(c);
  for (const auto& f : g.includedFiles) found |= HasCanary(f.contents);
  for (const auto& p : g.extensions)
    for (const auto& f : p.files) found |= HasCanary(f.contents);
  for (size_t i = 0; i < g.scripts.Count(); ++i)
    if (const auto* s = g.scripts.Get(int64_t(i))) found |= HasCanary(s->source);
  for (size_t i = 0; i < g.sounds.Count(); ++i)
    if (const auto* s = g.sounds.Get(int64_t(i))) found |= HasCanary(s->data);
  for (size_t i = 0; i < g.objects.Count(); ++i)
    if (const auto* o = g.objects.Get(int64_t(i)))
      for (const auto& list : o->events)
        for (const auto& e : list) found |= e && HasCanary(*e);
  for (size_t i = 0; i < g.timeLines.Count(); ++i)
    if (const auto* t = g.timeLines.Get(int64_t(i)))
      for (const auto& m : t->moments) found |= HasCanary(m.event);
  for (size_t i = 0; i < g.rooms.Count(); ++i) {
    if (const auto* r = g.rooms.Get(int64_t(i))) {
      found |= HasCanary(r->creationCode);
      for (const auto& x : r->instances) found |= HasCanary(x.creationCode);
    }
  }
  for (const auto& t : g.triggers) found |= t && HasCanary(t->condition);
  return found;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fs::path dir = Base() / "p";
  std::error_code ec;
  fs::remove_all(dir, ec);  // links are removed as links, never followed
  fs::create_directories(dir);
  WriteProject(dir, std::string(reinterpret_cast<const char*>(data), size));
  CGameData game;
  try {
    vqpack::BuildProject(dir.string(), game);
  } catch (const vqpack::ProjectError&) {
    return 0;
  }
  if (ReadOutside(game)) std::abort();
  return 0;
}
