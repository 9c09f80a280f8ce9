/*
 * Converts loaded game data into a project held in memory, as a map from relative path to file
 * contents. UnpackToFiles first refuses pictures that are too large, then CUnpacker::Run walks the
 * resources, writes their files and collects the top-level document, which goes in last as
 * project.json. File names are reserved through Claim before use, so two resources with similar
 * names cannot overwrite each other. Resource indices are turned into references by names_. Most
 * fields are written only when they differ from a default, so a change to a default changes what
 * the written files mean.
 */
#include "vqpack/project_unpack.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <set>

#include "base/byte_stream.h"
#include "vqpack/mask_maker.h"
#include "vqpack/png_files.h"
#include "vqpack/project_format.h"

namespace fs = std::filesystem;

namespace vqpack {

namespace {

// A file stem made of a name: letters, digits, '_' and '-' only (no dots, so
// that "stem.anything" never meets another stem's files).
std::string Stem(const std::string& name) {
  // "Boss 1.a" becomes "Boss_1_a". Different names can give the same stem; Claim keeps their files
  // apart.
  std::string s;
  for (unsigned char c : name) s += (std::isalnum(c) || c == '_' || c == '-') ? char(c) : '_';
  if (s.size() > 60) s.resize(60);
  return s.empty() ? "unnamed" : s;
}

// A file name made of a stored file name: its last part, with dots kept.
std::string Leaf(const std::string& path) {
  // Cuts at slashes, backslashes and colons, so "C:\data\my song.mp3" gives "my_song.mp3". Leading
  // dots are dropped, which turns ".." into the fallback "file".
  std::string leaf = path;
  size_t cut = leaf.find_last_of("/\\:");
  if (cut != std::string::npos) leaf = leaf.substr(cut + 1);
  std::string s;
  for (unsigned char c : leaf) s += (std::isalnum(c) || c == '_' || c == '-' || c == '.') ? char(c) : '_';
  while (!s.empty() && s[0] == '.') s.erase(0, 1);
  // Cuts from the front, so that the extension at the end survives.
  if (s.size() > 80) s.erase(0, s.size() - 80);
  return s.empty() ? "file" : s;
}

std::string Lower(std::string s) {
  for (auto& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Copies the bytes unchanged, whatever their encoding.
std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Pictures a project cannot hold: their folder would not build again.
void CheckPictures(const CGameData& g) {
  // PictureTooLarge answers with an empty string when the size is fine. Otherwise its reason is
  // thrown behind the name of the resource.
  auto check = [](int64_t w, int64_t h, const std::string& what) {
    std::string problem = PictureTooLarge(w, h);
    if (!problem.empty()) throw UnpackError(what + ": " + problem);
  };
  for (size_t i = 0; i < g.sprites.Count(); ++i) {
    const CSprite* s = g.sprites.Get(int64_t(i));
    // An empty slot is a deleted resource and has no pictures.
    if (!s) continue;
    std::string what = "sprite \"" + g.sprites.RawName(i) + "\"";
    for (size_t k = 0; k < s->images.size(); ++k)
      check(s->images[k].Width(), s->images[k].Height(), what + " image " + std::to_string(k));
    for (size_t k = 0; k < s->masks.size(); ++k)
      check(s->masks[k].width, s->masks[k].height, what + " mask " + std::to_string(k));
  }
  for (size_t i = 0; i < g.backgrounds.Count(); ++i)
    if (const CBackground* b = g.backgrounds.Get(int64_t(i)))
      check(b->image.Width(), b->image.Height(), "background \"" + g.backgrounds.RawName(i) + "\"");
  for (size_t i = 0; i < g.fonts.Count(); ++i)
    if (const CFont* f = g.fonts.Get(int64_t(i)))
      check(f->sheetWidth, f->sheetHeight, "font \"" + g.fonts.RawName(i) + "\" glyph sheet");
  const RGameSettings& st = g.settings;
  // The pointers may be null when the game has no such picture.
  for (const auto* img : {st.loading_bar_back.get(), st.loading_bar_front.get(), st.loading_image.get()})
    if (img) check(img->Width(), img->Height(), "loading picture");
}

// Good for one Run: the files are moved out at its end, while the claimed paths stay behind. Keeps
// a reference to the game data, which must outlive it.
class CUnpacker {
 public:
  explicit CUnpacker(const CGameData& g) : g_(g), names_(RNameTable::FromGame(g)) {}
  ProjectFiles Run();

 private:
  // A free path (compared without case, for case-insensitive file systems):
  // `dir/base ext`, else `dir/base_2 ext`, and so on.
  std::string Claim(const std::string& dir, const std::string& base, const std::string& ext) {
    // A second trigger "ball" beside "Ball" gets "triggers/ball_2.json". The test covers the whole
    // path, so the same base with another extension is still free. The returned path keeps its
    // case; only the copy in used_ is lowered.
    for (int n = 1;; ++n) {
      std::string b = n == 1 ? base : base + "_" + std::to_string(n);
      std::string path = dir.empty() ? b + ext : dir + "/" + b + ext;
      if (used_.insert(Lower(path)).second) return path;
    }
  }
  // A file beside a resource's own file; the reference is relative to it.
  std::string PutAux(const std::string& dir, const std::string& base, const std::string& ext,
                     std::vector<uint8_t> bytes) {
    std::string path = Claim(dir, base, ext);
    files_[path] = std::move(bytes);
    // Drops "dir/", so `dir` must not be empty here: "sounds/beep.wav" in "sounds" gives
    // "beep.wav".
    return path.substr(dir.size() + 1);
  }
  void PutJson(const std::string& path, json j) {
    // Must come before dump, which throws on a string that is not valid UTF-8. `j` is taken by
    // value, so the caller's document is not altered.
    BytesTextsOut(j);
    files_[path] = Bytes(j.dump(2) + "\n");
  }
  TextSink Sink(const std::string& dir) {
    // `dir` is copied into the lambda because the caller's string may be gone when the sink is
    // called; `this` must still be alive then.
    return [this, dir](const std::string& base, const std::string& text) { return PutAux(dir, base, ".txt", Bytes(text)); };
  }

  json Settings();
  json GameInfo();
  json IncludedFiles();
  json Extensions();
  json Sound(const CSound& s, const std::string& dir, const std::string& stem);
  json Sprite(const CSprite& s, const std::string& dir, const std::string& stem);
  json Path(const CPath& p);
  json Font(const CFont& f, const std::string& dir, const std::string& stem);
  json TimeLine(const CTimeLine& t, const std::string& dir, const std::string& stem);
  json Object(const CObject& o, const std::string& dir, const std::string& stem);
  json Room(const CRoom& r, const std::string& dir, const std::string& stem);
  json Trigger(const CTrigger& t, const std::string& dir, const std::string& stem);

  template <class T, class Fn>
  json List(Kind k, const ResourceList<T>& list, Fn write);

  const CGameData& g_;
  RNameTable names_;
  ProjectFiles files_;
  std::set<std::string> used_;
};

// Writes each resource of one kind through `write` and returns the entries for project.json, in
// index order.
template <class T, class Fn>
json CUnpacker::List(Kind k, const ResourceList<T>& list, Fn write) {
  const KindInfo& info = Info(k);
  json order = json::array();
  for (size_t i = 0; i < list.Count(); ++i) {
    const T* item = list.Get(int64_t(i));
    // The null holds the place of an empty slot, so the resources after it keep their indices.
    if (!item) { order.push_back(nullptr); continue; }
    const std::string& name = list.RawName(i);
    std::string stem = Stem(name);
    std::string path = Claim(info.key, stem, info.suffix);
    // The stem is taken back from the claimed path, since Claim may have added "_2". The
    // resource's own extra files then share that number.
    stem = path.substr(std::string(info.key).size() + 1);
    stem.resize(stem.size() - std::string(info.suffix).size());
    // The bare name is enough when the path follows from it. If Stem changed the name or Claim
    // numbered it, the entry gives both name and path.
    if (stem == name) order.push_back(name);
    else order.push_back(json{{"name", name}, {"file", path}});
    write(*item, path, std::string(info.key), stem);
  }
  return order;
}

ProjectFiles CUnpacker::Run() {
  json p = json::object();
  p["game_id"] = g_.gameId;
  // Left out when every byte is zero; otherwise written as hex text.
  if (std::any_of(g_.gameIdentifier.begin(), g_.gameIdentifier.end(), [](uint8_t b) { return b != 0; })) {
    CStream s(std::vector<uint8_t>(g_.gameIdentifier.begin(), g_.gameIdentifier.end()));
    p["game_identifier"] = s.ToHex();
  }
  if (g_.debugMode) p["debug"] = true;
  if (g_.reservedFlag) p["reserved_flag"] = true;
  // Reserved before the first Claim, since the document itself is stored without one.
  used_.insert("project.json");
  // Settings also puts its pictures into files_ while it builds the object. An empty object means
  // all defaults and is not written.
  if (json s = Settings(); !s.empty()) p["settings"] = s;
  if (json s = GameInfo(); !s.empty()) p["game_information"] = s;
  if (!g_.constants.empty()) {
    json cs = json::array();
    for (const auto& [n, v] : g_.constants) cs.push_back(json{{"name", n}, {"value", v}});
    p["constants"] = cs;
  }

  // Adapts a function that returns a resource's JSON to the callback List expects, and stores the
  // result at the claimed path.
  auto asJson = [this](auto fn) {
    return [this, fn](const auto& item, const std::string& path, const std::string& dir, const std::string& stem) {
      PutJson(path, fn(item, dir, stem));
    };
  };
  auto put = [&p](const char* key, json list) {
    // A list made only of nulls is not empty and is still written, which keeps the number of
    // slots. The key order in project.json follows the order of the calls below.
    if (!list.empty()) p[key] = std::move(list);
  };
  put("sounds", List(kSound, g_.sounds, asJson([this](const CSound& s, const std::string& d, const std::string& st) {
    return Sound(s, d, st);
  })));
  put("sprites", List(kSprite, g_.sprites, asJson([this](const CSprite& s, const std::string& d, const std::string& st) {
    return Sprite(s, d, st);
  })));
  put("backgrounds", List(kBackground, g_.backgrounds,
                          asJson([this](const CBackground& b, const std::string& d, const std::string& st) {
                            json j = json::object();
                            // A background without a picture still gets its own file, with an
                            // empty object in it.
                            if (!b.image.Empty()) j["image"] = PutAux(d, st, ".png", EncodePng(b.image));
                            return j;
                          })));
  put("paths", List(kPath, g_.paths, asJson([this](const CPath& x, const std::string&, const std::string&) {
    return Path(x);
  })));
  // Scripts skip asJson: the source is stored byte for byte as the resource's file, without a JSON
  // wrapper.
  put("scripts", List(kScript, g_.scripts, [this](const CScript& s, const std::string& path, const std::string&,
                                                  const std::string&) { files_[path] = Bytes(s.source); }));
  put("fonts", List(kFont, g_.fonts, asJson([this](const CFont& f, const std::string& d, const std::string& st) {
    return Font(f, d, st);
  })));
  put("timelines", List(kTimeLine, g_.timeLines,
                        asJson([this](const CTimeLine& t, const std::string& d, const std::string& st) {
                          return TimeLine(t, d, st);
                        })));
  put("objects", List(kObject, g_.objects, asJson([this](const CObject& o, const std::string& d, const std::string& st) {
    return Object(o, d, st);
  })));
  put("rooms", List(kRoom, g_.rooms, asJson([this](const CRoom& r, const std::string& d, const std::string& st) {
    return Room(r, d, st);
  })));

  // Triggers carry their names themselves; the list works like the others.
  {
    json order = json::array();
    for (const auto& t : g_.triggers) {
      if (!t) { order.push_back(nullptr); continue; }
      std::string stem = Stem(t->name);
      std::string path = Claim("triggers", stem, ".json");
      // Removes "triggers/" (9 characters) and ".json" (5): "triggers/go_2.json" has 18, which
      // leaves the 4 of "go_2".
      stem = path.substr(9, path.size() - 9 - 5);
      if (stem == t->name) order.push_back(t->name);
      else order.push_back(json{{"name", t->name}, {"file", path}});
      PutJson(path, Trigger(*t, "triggers", stem));
    }
    put("triggers", order);
  }

  json order = json::array();
  // -1 is kept as a number, because it refers to no room. Other entries become room references.
  for (int32_t r : g_.roomOrder) order.push_back(r == -1 ? json(-1) : names_.RefOut(kRoom, r));
  p["room_order"] = order;

  // The highest ids found in the rooms, but at least the first id of each kind. The stored last
  // ids are written only when they differ, for example when the newest instance was deleted and
  // the counter stayed ahead.
  int32_t maxInstance = kFirstInstanceId, maxTile = kFirstTileId;
  for (size_t i = 0; i < g_.rooms.Count(); ++i) {
    const CRoom* r = g_.rooms.Get(int64_t(i));
    if (!r) continue;
    for (const auto& x : r->instances) maxInstance = std::max(maxInstance, x.id);
    for (const auto& t : r->tiles) maxTile = std::max(maxTile, t.id);
  }
  if (g_.lastInstanceId != maxInstance) p["last_instance_id"] = g_.lastInstanceId;
  if (g_.lastTileId != maxTile) p["last_tile_id"] = g_.lastTileId;

  if (json f = IncludedFiles(); !f.empty()) p["included_files"] = f;
  if (json e = Extensions(); !e.empty()) p["extensions"] = e;
  if (!g_.libraryInitCode.empty()) {
    json codes = json::array();
    for (size_t i = 0; i < g_.libraryInitCode.size(); ++i) {
      // Empty codes get a file too, so the position in the list stays the index of the code. The
      // paths are relative to the project folder.
      std::string path = Claim("library", "init_" + std::to_string(i), ".txt");
      files_[path] = Bytes(g_.libraryInitCode[i]);
      codes.push_back(path);
    }
    p["library_init_code"] = codes;
  }
  PutJson("project.json", p);
  // files_ is a member, so without std::move the whole map would be copied.
  return std::move(files_);
}

json CUnpacker::Settings() {
  const RGameSettings& s = g_.settings;
  // A default-constructed object supplies the values to compare with. The tables hold member
  // pointers, so a plain bool or integer setting is handled by its table entry alone.
  const RGameSettings d;
  json j = json::object();
  for (const auto& b : kSettingsBools)
    if (s.*b.field != d.*b.field) j[b.name] = s.*b.field;
  for (const auto& i : kSettingsInts)
    if (s.*i.field != d.*i.field) j[i.name] = s.*i.field;
  auto image = [&](const char* key, const std::unique_ptr<TBitmap32>& img) {
    // PutAux answers relative to "settings", but the reference stands in project.json, so the
    // folder is put back in front.
    if (img && !img->Empty()) j[key] = PutAux("settings", key, ".png", EncodePng(*img)).insert(0, "settings/");
  };
  // The two bar pictures are written only when the bar is shown; the loading image does not depend
  // on it.
  if (s.show_loading_bar) {
    image("loading_bar_back", s.loading_bar_back);
    image("loading_bar_front", s.loading_bar_front);
  }
  image("loading_image", s.loading_image);
  return j;
}

json CUnpacker::GameInfo() {
  const RGameInfo& i = g_.gameInfo;
  const RGameInfo d;
  json j = json::object();
  for (const auto& b : kInfoBools)
    if (i.*b.field != d.*b.field) j[b.name] = i.*b.field;
  for (const auto& n : kInfoInts)
    if (i.*n.field != d.*n.field) j[n.name] = i.*n.field;
  if (i.caption != d.caption) j["help_caption"] = i.caption;
  if (!i.text.empty()) {
    // The empty folder puts the file beside project.json, without a leading slash.
    std::string path = Claim("", "game_information", ".rtf");
    files_[path] = Bytes(i.text);
    j["help_text"] = path;
  }
  return j;
}

json CUnpacker::IncludedFiles() {
  json list = json::array();
  const CIncludedFile d;
  for (const auto& f : g_.includedFiles) {
    json j = json::object();
    j["file_name"] = f.fileName;
    // Contents are written only when both flags are set. The presence of "data" then stands for
    // both, and a flag is written only where it differs: with hasData true and stored false,
    // "has_data" is written and "stored" is not.
    bool withData = f.hasData && f.stored;
    if (withData) {
      std::string leaf = Leaf(f.fileName);
      // Splits at the first dot, so that a number lands before the whole extension: a second
      // "a.tar.gz" becomes "a_2.tar.gz".
      size_t dot = leaf.find('.');
      std::string path = Claim("included", leaf.substr(0, dot), dot == std::string::npos ? "" : leaf.substr(dot));
      files_[path] = f.contents;
      j["data"] = path;
    }
    if (!f.sourcePath.empty()) j["source_path"] = f.sourcePath;
    if (f.hasData != withData) j["has_data"] = f.hasData;
    if (f.stored != withData) j["stored"] = f.stored;
    // The expected size is that of the written contents, or 0 without them. Any other stored size
    // is kept explicitly.
    if (f.size != (withData ? int32_t(f.contents.size()) : 0)) j["size"] = f.size;
    if (f.exportKind != d.exportKind) j["export"] = NamedOut(f.exportKind, kExportKinds);
    if (!f.exportFolder.empty()) j["export_folder"] = f.exportFolder;
    if (f.overwrite != d.overwrite) j["overwrite"] = f.overwrite;
    if (f.freeAfterExport != d.freeAfterExport) j["free_after_export"] = f.freeAfterExport;
    if (f.removeAtEnd != d.removeAtEnd) j["remove_at_end"] = f.removeAtEnd;
    list.push_back(j);
  }
  return list;
}

json CUnpacker::Extensions() {
  json list = json::array();
  // Runs on across all packages, so it must not be reset inside the loop.
  int32_t nextId = 0;
  for (const auto& pkg : g_.extensions) {
    json j = json::object();
    j["name"] = pkg.name;
    if (pkg.folder != pkg.name) j["folder"] = pkg.folder;
    // Claims the folder name itself, so two packages with the same stem get separate folders.
    std::string dir = Claim("extensions", Stem(pkg.name), "");
    json files = json::array();
    for (const auto& f : pkg.files) {
      json fj = json::object();
      fj["file_name"] = f.fileName;
      if (f.kind != CExtensionFile::kOther) fj["kind"] = NamedOut(f.kind, kExtensionFileKinds);
      // A file of kind kNoContents never gets a "contents" entry, even if it holds bytes.
      if (f.kind != CExtensionFile::kNoContents && !f.contents.empty()) {
        std::string leaf = Leaf(f.fileName);
        size_t dot = leaf.find('.');
        std::string path = Claim(dir, leaf.substr(0, dot), dot == std::string::npos ? "" : leaf.substr(dot));
        files_[path] = f.contents;
        fj["contents"] = path;
      }
      if (!f.initFunction.empty()) fj["init"] = f.initFunction;
      if (!f.finalFunction.empty()) fj["final"] = f.finalFunction;
      if (!f.functions.empty()) {
        json fns = json::array();
        for (const auto& fn : f.functions) {
          json x = json::object();
          x["name"] = fn.name;
          if (fn.externalName != fn.name) x["external_name"] = fn.externalName;
          if (fn.callingConvention != 11) x["calling_convention"] = NamedOut(fn.callingConvention, kCallingConventions);
          // An id is written only when it breaks the sequence. Ids 0, 1, 5, 6 write just the 5,
          // after which 6 is expected again. A lower id later on does not move the counter back,
          // and INT32_MAX is not incremented because that would overflow.
          if (fn.id != nextId) x["id"] = fn.id;
          nextId = std::max(nextId, fn.id == INT32_MAX ? fn.id : fn.id + 1);
          // The declared types, and any further ones that are not real.
          int32_t n = std::clamp(fn.argumentCount, 0, int32_t(fn.argumentTypes.size()));
          // Extends the list to the last type other than 2. With argumentCount 1 and types 2, 2,
          // 1, 2, n starts at 1 and becomes 3.
          for (int32_t k = 0; k < int32_t(fn.argumentTypes.size()); ++k)
            if (fn.argumentTypes[size_t(k)] != 2) n = std::max(n, k + 1);
          if (n > 0) {
            json args = json::array();
            for (int32_t k = 0; k < n; ++k) args.push_back(NamedOut(fn.argumentTypes[size_t(k)], kValueTypes));
            x["arguments"] = args;
          }
          // Needed when the list was extended as above, or when the count is negative or larger
          // than the stored types. Otherwise the length of the list gives it.
          if (fn.argumentCount != n) x["argument_count"] = fn.argumentCount;
          if (fn.resultType != 2) x["result"] = NamedOut(fn.resultType, kValueTypes);
          fns.push_back(x);
        }
        fj["functions"] = fns;
      }
      if (!f.constants.empty()) {
        json cs = json::array();
        for (const auto& c : f.constants) cs.push_back(json{{"name", c.name}, {"value", c.value}});
        fj["constants"] = cs;
      }
      files.push_back(fj);
    }
    if (!files.empty()) j["files"] = files;
    list.push_back(j);
  }
  return list;
}

json CUnpacker::Sound(const CSound& s, const std::string& dir, const std::string& stem) {
  // The values of a new sound are the defaults; fields equal to them are left out.
  const CSound d = NewSound();
  json j = json::object();
  if (s.kind != d.kind) j["kind"] = NamedOut(s.kind, kSoundKinds);
  std::string ext;
  if (s.hasData) {
    // Accepts a dot and one to eight letters or digits, such as ".mp3". Anything else could spoil
    // the path, so the file gets ".dat" and the real type goes into "file_type".
    bool plain = s.fileType.size() >= 2 && s.fileType.size() <= 9 && s.fileType[0] == '.' &&
                 std::all_of(s.fileType.begin() + 1, s.fileType.end(),
                             [](unsigned char c) { return std::isalnum(c) != 0; });
    std::string path = PutAux(dir, stem, plain ? s.fileType : ".dat", s.data);
    j["data"] = path;
    ext = fs::path(path).extension().string();
  }
  // Without data `ext` is empty, so any stored type is written.
  if (s.fileType != ext) j["file_type"] = s.fileType;
  // Compares with the name actually given to the file, which may carry a number from Claim. The
  // original name is written when the two differ.
  std::string leaf = j.contains("data") ? j["data"].get<std::string>() : std::string();
  if (s.fileName != leaf) j["file_name"] = s.fileName;
  if (s.effects != d.effects) j["effects"] = s.effects;
  // -0.0 == 0.0 is true, so the sign bit is compared too, and a negative zero is kept. NaN equals
  // nothing and is therefore written.
  if (!(s.volume == d.volume && std::signbit(s.volume) == std::signbit(d.volume))) j["volume"] = RealOut(s.volume);
  if (!(s.pan == d.pan && std::signbit(s.pan) == std::signbit(d.pan))) j["pan"] = RealOut(s.pan);
  if (s.preload != d.preload) j["preload"] = s.preload;
  return j;
}

json CUnpacker::Sprite(const CSprite& s, const std::string& dir, const std::string& stem) {
  json j = json::object();
  if (s.originX) j["origin_x"] = s.originX;
  if (s.originY) j["origin_y"] = s.originY;
  if (!s.images.empty()) {
    json imgs = json::array();
    for (size_t i = 0; i < s.images.size(); ++i) {
      // The null keeps the numbers of the following images. Files are named like "ball.0.png",
      // with the image index.
      if (s.images[i].Empty()) imgs.push_back(nullptr);
      else imgs.push_back(PutAux(dir, stem + "." + std::to_string(i), ".png", EncodePng(s.images[i])));
    }
    j["images"] = imgs;
  }
  if (s.separateMasks) j["separate_masks"] = true;
  // Computes the masks the images would give under the default rule. Only masks that differ from
  // these need to be stored.
  std::vector<TMask> made = BuildSpriteMasks(s.images, s.separateMasks, RMaskRule{});
  // One mask per image when they are separate, otherwise a single one for the whole sprite, and
  // none without images.
  size_t count = s.images.empty() ? 0 : (s.separateMasks ? s.images.size() : 1);
  json masks = json::array();
  bool any = false;
  for (size_t i = 0; i < count; ++i) {
    // A missing mask counts as an empty one, so it is recorded as a difference unless the computed
    // mask is empty too.
    TMask stored = i < s.masks.size() ? s.masks[i] : TMask{};
    if (stored == made[i]) { masks.push_back(nullptr); continue; }
    any = true;
    json m = json::object();
    if (stored.width > 0 && stored.height > 0) {
      std::vector<uint8_t> grey(stored.bits.size());
      // Mask bits become white for set and black for clear.
      for (size_t k = 0; k < grey.size(); ++k) grey[k] = stored.bits[k] ? 255 : 0;
      m["image"] = PutAux(dir, stem + ".mask" + std::to_string(i), ".png",
                          EncodeGreyPng(stored.width, stored.height, grey.data()));
    }
    // Recomputes the box from the bits in a copy. A side is written only where the stored box
    // departs from it.
    TMask box = stored;
    SetBoxToBits(box);
    if (stored.left != box.left) m["left"] = stored.left;
    if (stored.top != box.top) m["top"] = stored.top;
    if (stored.right != box.right) m["right"] = stored.right;
    if (stored.bottom != box.bottom) m["bottom"] = stored.bottom;
    masks.push_back(m);
  }
  // If all entries are null, the computed masks are right and the key is left out.
  if (any) j["masks"] = masks;
  return j;
}

json CUnpacker::Path(const CPath& p) {
  json j = json::object();
  if (p.kind != 0) j["kind"] = NamedOut(p.kind, kPathKinds);
  if (!p.closed) j["closed"] = false;
  if (p.precision != 4) j["precision"] = p.precision;
  json pts = json::array();
  for (const auto& pt : p.points) {
    json e = json::array({RealOut(pt.x), RealOut(pt.y)});
    // A point has two numbers, or three when its speed is not 100: speed 100 gives [10.0, 20.0],
    // speed 50 gives [10.0, 20.0, 50.0].
    if (!(pt.speed == 100 && !std::signbit(pt.speed))) e.push_back(RealOut(pt.speed));
    pts.push_back(e);
  }
  j["points"] = pts;
  return j;
}

json CUnpacker::Font(const CFont& f, const std::string& dir, const std::string& stem) {
  const CFont d = NewFont();
  json j = json::object();
  // Always written: a font without a name is refused unless the project
  // says so.
  j["name"] = f.name;
  if (f.size != d.size) j["size"] = f.size;
  if (f.bold) j["bold"] = true;
  if (f.italic) j["italic"] = true;
  if (f.first != d.first) j["first"] = f.first;
  if (f.last != d.last) j["last"] = f.last;
  // The encoder gets only a pointer and the two sizes, so the buffer must hold exactly width times
  // height bytes. The product is taken in size_t to avoid overflowing 32 bits. If the sizes do not
  // match, they are kept as plain numbers without a picture.
  if (f.sheetWidth > 0 && f.sheetHeight > 0 && f.sheet.size() == size_t(f.sheetWidth) * size_t(f.sheetHeight)) {
    j["sheet"] = PutAux(dir, stem + ".sheet", ".png", EncodeGreyPng(f.sheetWidth, f.sheetHeight, f.sheet.data()));
  } else {
    if (f.sheetWidth) j["sheet_width"] = f.sheetWidth;
    if (f.sheetHeight) j["sheet_height"] = f.sheetHeight;
  }
  json glyphs = json::array();
  for (size_t c = 0; c < f.glyphs.size(); ++c) {
    const RGlyph& g = f.glyphs[c];
    // Default glyphs are skipped, so each entry starts with its character code: the position in
    // the list does not tell it.
    if (g == RGlyph{}) continue;
    glyphs.push_back(json::array({int(c), g.x, g.y, g.width, g.height, g.advance, g.offset}));
  }
  if (!glyphs.empty()) j["glyphs"] = glyphs;
  return j;
}

json CUnpacker::TimeLine(const CTimeLine& t, const std::string& dir, const std::string& stem) {
  json moments = json::array();
  for (const auto& m : t.moments) {
    json mj = json::object();
    mj["step"] = m.step;
    // Longer texts handed to the sink become files beside the timeline, named after the step. Two
    // moments with the same step still get separate files through Claim.
    mj["actions"] = ActionListToJson(m.event, names_, Sink(dir), stem + ".moment_" + std::to_string(m.step));
    moments.push_back(mj);
  }
  return json{{"moments", moments}};
}

json CUnpacker::Object(const CObject& o, const std::string& dir, const std::string& stem) {
  json j = json::object();
  // -1 means no sprite, and likewise no parent or mask below.
  if (o.sprite != -1) j["sprite"] = names_.RefOut(kSprite, o.sprite);
  if (o.solid) j["solid"] = true;
  if (!o.visible) j["visible"] = false;
  if (o.depth) j["depth"] = o.depth;
  if (o.persistent) j["persistent"] = true;
  if (o.parent != -1) j["parent"] = names_.RefOut(kObject, o.parent);
  if (o.mask != -1) j["mask"] = names_.RefOut(kSprite, o.mask);
  json events = json::array();
  for (int t = 0; t < kEventTypeCount; ++t) {
    for (size_t n = 0; n < o.events[t].size(); ++n) {
      const CEvent* e = o.events[t][n].get();
      if (!e) continue;
      json ej = json::object();
      // Every type below kEventTypeCount needs a name in kEventTypes. For one without, NamedOut
      // would return an integer and get<std::string> would throw.
      std::string typeName = NamedOut(t, kEventTypes).get<std::string>();
      ej["type"] = typeName;
      // The slot index is the event's number. For collision and trigger events it is the index of
      // an object or trigger, so it is written as a reference.
      json number = int32_t(n);
      if (t == ev_collision) number = names_.RefOut(kObject, int32_t(n));
      if (t == ev_trigger) number = names_.RefOut(kTrigger, int32_t(n));
      if (!(number.is_number() && number == 0)) ej["number"] = number;
      // The base uses the slot index even where "number" is a reference, so the file name needs no
      // cleaning.
      ej["actions"] = ActionListToJson(*e, names_, Sink(dir), stem + "." + typeName + "_" + std::to_string(n));
      events.push_back(ej);
    }
  }
  if (!events.empty()) j["events"] = events;
  return j;
}

json CUnpacker::Room(const CRoom& r, const std::string& dir, const std::string& stem) {
  const CRoom d = NewRoom();
  json j = json::object();
  if (r.caption != d.caption) j["caption"] = r.caption;
  if (r.width != d.width) j["width"] = r.width;
  if (r.height != d.height) j["height"] = r.height;
  if (r.speed != d.speed) j["speed"] = r.speed;
  if (r.persistent != d.persistent) j["persistent"] = r.persistent;
  if (r.color != d.color) j["color"] = r.color;
  if (r.showColor != d.showColor) j["show_color"] = r.showColor;
  if (!r.creationCode.empty()) j["creation_code"] = PutAux(dir, stem + ".create", ".txt", Bytes(r.creationCode));
  if (!r.backgrounds.empty()) {
    json list = json::array();
    for (const auto& b : r.backgrounds) {
      // An entry is added even when all its fields are default: the empty object keeps the slot's
      // place in the list.
      json x = json::object();
      if (!b.visible) x["visible"] = false;
      if (b.foreground) x["foreground"] = true;
      if (b.index != -1) x["background"] = names_.RefOut(kBackground, b.index);
      // The value is converted before the test, so what counts as zero is the integer that would
      // be written.
      if (int32_t(b.x)) x["x"] = int32_t(b.x);
      if (int32_t(b.y)) x["y"] = int32_t(b.y);
      if (!b.htiled) x["htiled"] = false;
      if (!b.vtiled) x["vtiled"] = false;
      if (int32_t(b.hspeed)) x["hspeed"] = int32_t(b.hspeed);
      if (int32_t(b.vspeed)) x["vspeed"] = int32_t(b.vspeed);
      if (b.stretch) x["stretch"] = true;
      list.push_back(x);
    }
    j["backgrounds"] = list;
  }
  if (r.viewsEnabled) j["views_enabled"] = true;
  if (!r.views.empty()) {
    const CView dv;
    json list = json::array();
    for (const auto& v : r.views) {
      json x = json::object();
      if (!v.visible) x["visible"] = false;
      // Leaves out the values a default CView already has. It writes to this turn's `x`, so it is
      // defined inside the loop.
      auto put = [&](const char* key, int32_t val, int32_t def) {
        if (val != def) x[key] = val;
      };
      put("xview", v.xview, dv.xview);
      put("yview", v.yview, dv.yview);
      put("wview", v.wview, dv.wview);
      put("hview", v.hview, dv.hview);
      put("xport", v.xport, dv.xport);
      put("yport", v.yport, dv.yport);
      put("wport", v.wport, dv.wport);
      put("hport", v.hport, dv.hport);
      put("hborder", v.hborder, dv.hborder);
      put("vborder", v.vborder, dv.vborder);
      put("hspeed", v.hspeed, dv.hspeed);
      put("vspeed", v.vspeed, dv.vspeed);
      if (v.object != -1) x["object"] = names_.RefOut(kObject, v.object);
      list.push_back(x);
    }
    j["views"] = list;
  }
  if (!r.instances.empty()) {
    json list = json::array();
    for (const auto& i : r.instances) {
      json x = json::object();
      // Instances have no defaults here: these four fields are written in full, even when zero.
      x["object"] = names_.RefOut(kObject, i.object);
      x["x"] = i.x;
      x["y"] = i.y;
      x["id"] = i.id;
      if (!i.creationCode.empty())
        x["creation_code"] = PutAux(dir, stem + ".inst_" + std::to_string(i.id), ".txt", Bytes(i.creationCode));
      list.push_back(x);
    }
    j["instances"] = list;
  }
  if (!r.tiles.empty()) {
    json list = json::array();
    for (const auto& t : r.tiles) {
      // Tiles are also written in full. Position and depth are converted to 32-bit integers first.
      list.push_back(json{{"background", names_.RefOut(kBackground, t.background)},
                          {"x", int32_t(t.x)},
                          {"y", int32_t(t.y)},
                          {"left", t.left},
                          {"top", t.top},
                          {"width", t.width},
                          {"height", t.height},
                          {"depth", int32_t(t.depth)},
                          {"id", t.id}});
    }
    j["tiles"] = list;
  }
  return j;
}

json CUnpacker::Trigger(const CTrigger& t, const std::string& dir, const std::string& stem) {
  json j = json::object();
  // The condition goes to a text file of its own beside the trigger. The trigger's name is not
  // written here, because Run puts it in the list in project.json.
  if (!t.condition.empty()) j["condition"] = PutAux(dir, stem + ".condition", ".txt", Bytes(t.condition));
  if (t.moment != 1) j["moment"] = NamedOut(t.moment, kTriggerMoments);
  if (!t.constantName.empty()) j["constant"] = t.constantName;
  return j;
}

}  // namespace

ProjectFiles UnpackToFiles(const CGameData& game) {
  // Comes first, so an oversized picture throws UnpackError before any PNG is encoded.
  CheckPictures(game);
  return CUnpacker(game).Run();
}

}  // namespace vqpack
