/*
 * Builds a CGameData from a project folder: project.json is parsed first, its resource lists give
 * names and files, and then each listed file is read into its typed resource. CBuilder holds the
 * state the steps share, namely the name table, the set of files read and the highest ids. Files
 * named in the project are opened through ReadRel, which keeps them inside the folder and records
 * them for the closing check on unlisted files. Errors are raised through a Where, which carries
 * the file and field at fault.
 */
#include "vqpack/project_build.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "base/byte_stream.h"
#include "platform/files.h"
#include "vqpack/font_fields.h"
#include "vqpack/mask_maker.h"
#include "vqpack/png_files.h"
#include "vqpack/project_format.h"
#include "vqpack/sprite_strip.h"
#include "vqpack/unlisted_files.h"

namespace fs = std::filesystem;

namespace vqpack {

namespace {

// Whether `p` is `root` or lies below it, compared part by part (so that
// "/a/bc" is not taken to lie in "/a/b").
bool Within(const fs::path& p, const fs::path& root) {
  // Running out of parts in p before root ends means p lies above root, so "/a" is not within
  // "/a/b". An equal path is.
  auto q = p.begin();
  for (auto r = root.begin(); r != root.end(); ++r, ++q)
    if (q == p.end() || *q != *r) return false;
  return true;
}

// The project folder with every link on its way followed, without a
// trailing separator.
fs::path RealFolder(const std::string& dir) {
  std::error_code ec;
  // On an error the result is an empty path, which Inside later reports as a missing project
  // folder.
  fs::path real = fs::weakly_canonical(fs::absolute(dir, ec), ec);
  // "/a/b/" ends in an empty part that no file below it would match in Within, so that part is
  // dropped.
  if (!real.has_filename()) real = real.parent_path();
  return real;
}

// One entry of a resource list in project.json.
struct REntry {
  // False for a null entry, which keeps its place in the list so that later entries keep their
  // index.
  bool present = false;
  std::string name;
  std::string file;  // relative to the project folder
  Where where;       // the entry in project.json
};

// Reads one project into the game it is given. The game and the optional text list belong to the
// caller and must outlive the builder. Code after a Fail call goes on to use the value just
// tested, for instance by dereferencing a pointer, so Fail must not return.
class CBuilder {
 public:
  CBuilder(const std::string& dir, CGameData& game, std::vector<RProjectText>* texts)
      : root_(dir), realRoot_(RealFolder(dir)), g_(game), texts_(texts) {}
  void Run();

 private:
  // --- files ---------------------------------------------------------------
  std::string Show(const std::string& rel) const { return (fs::path(root_) / rel).lexically_normal().string(); }
  // A file named by a field: relative to the folder of the referring file.
  std::string RelPath(const json& v, const Where& w, const std::string& baseDir) const {
    // The result is relative to the project folder, not to baseDir: "../code/a.txt" named from a
    // file in "objects" gives "code/a.txt". An empty baseDir stands for the project folder. A ".."
    // that climbs out survives at the front, where Inside finds it.
    std::string ref = AsString(v, w);
    if (ref.empty()) w.Fail("empty file name");
    if (fs::path(ref).is_absolute())
      w.Fail("\"" + ref + "\" is an absolute path; name a file inside the project folder, relative to " +
             (baseDir.empty() ? std::string("the project folder") : "\"" + Show(baseDir) + "\""));
    return (fs::path(baseDir) / ref).lexically_normal().generic_string();
  }
  // The path to open for a project file. A project may name only files
  // inside its folder, once every link on the way is followed: a game must
  // not carry other files of the machine that builds it.
  std::string Inside(const std::string& rel, const Where& w) const {
    // Both refusals share this text; how says whether the name itself or a link leads out.
    auto outside = [&](const char* how) {
      w.Fail("\"" + Show(rel) + "\" is outside the project folder" + how +
             "; copy the file into the folder and name it there");
    };
    // System calls take a file name as ending at its first zero character, so the file opened
    // could differ from the name checked.
    if (rel.find('\0') != std::string::npos) w.Fail("a file name cannot hold the character U+0000");
    fs::path p = fs::path(rel).lexically_normal();
    // After normalising, a relative path that leaves the folder begins with "..": "a/../../x"
    // becomes "../x". Looking at the first part is therefore enough.
    if (!p.empty() && *p.begin() == "..") outside("");
    std::error_code ec;
    // Resolves links from the real root, so that the comparison below is between two paths that
    // have both had their links followed.
    fs::path real = realRoot_.empty() ? fs::path() : fs::weakly_canonical(realRoot_ / p, ec);
    if (ec || real.empty())
      w.Fail("cannot read \"" + Show(rel) + "\": " + (ec ? ec.message() : "the project folder is not found"));
    // The name was already inside as text, so only a link can have led elsewhere.
    if (!Within(real, realRoot_)) outside(" (through a link)");
    return real.string();
  }
  // Inside runs before anything is opened or recorded, so a refused name leaves no trace in read_.
  std::vector<uint8_t> ReadRel(const std::string& rel, const Where& w) const {
    std::vector<uint8_t> bytes;
    std::string error;
    std::string real = Inside(rel, w);
    // Recorded under its own name and under the name its links lead to, both relative to the
    // project folder. CheckUnlisted can then recognise a listed file by either one.
    read_.insert(fs::path(rel).lexically_normal().generic_string());
    read_.insert(fs::path(real).lexically_relative(realRoot_).generic_string());
    // When the file is the very one the error is attached to, as with project.json, its name is
    // already in the Where and is not repeated.
    if (!platform::ReadWholeFile(real, bytes, error))
      w.Fail((w.file == Show(rel) ? std::string("cannot read the file") : "cannot read \"" + Show(rel) + "\"") +
             ": " + error);
    return bytes;
  }
  std::vector<uint8_t> ReadRef(const json& v, const Where& w, const std::string& baseDir) const {
    return ReadRel(RelPath(v, w, baseDir), w);
  }
  // A code or text file; an editor's UTF-8 byte-order mark is not part of
  // the code.
  std::string ReadTextRel(const std::string& rel, const Where& w) const {
    auto b = ReadRel(rel, w);
    // Three bytes are skipped only if all of them are present; a shorter file is taken whole.
    size_t skip = b.size() >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF ? 3 : 0;
    std::string text(b.begin() + std::ptrdiff_t(skip), b.end());
    // The caller's copy is taken after the mark is removed, so it equals the text the game gets.
    // Entries follow the order of reading, and a file read twice appears twice.
    if (texts_) texts_->push_back(RProjectText{rel, text});
    return text;
  }
  std::string ReadText(const json& v, const Where& w, const std::string& baseDir) const {
    return ReadTextRel(RelPath(v, w, baseDir), w);
  }
  TBitmap32 ReadImage(const json& v, const Where& w, const std::string& baseDir) const {
    std::string rel = RelPath(v, w, baseDir);
    auto bytes = ReadRel(rel, w);
    TBitmap32 img;
    std::string err;
    // The decoder knows only bytes, so the file name is added to its message here.
    if (!DecodePng(bytes, img, err)) w.Fail("\"" + Show(rel) + "\": " + err);
    return img;
  }
  json ReadJsonRel(const std::string& rel, const Where& w) const {
    return ParseJson(ReadRel(rel, w), Show(rel));
  }
  FileReader Files(const std::string& baseDir) const {
    // baseDir is captured by value because the callable outlives this call. It also holds this and
    // must not be used after the builder is gone.
    return [this, baseDir](const json& v, const Where& w) {
      std::string rel = RelPath(v, w, baseDir);
      return RNamedFile{ReadRel(rel, w), Show(rel)};
    };
  }
  TextLoader Loader(const std::string& baseDir) const {
    // The text counterpart of Files: action lists load their code through it, so that code gets
    // the same folder check, mark removal and entry in texts_.
    return [this, baseDir](const json& v, const Where& w) { return ReadText(v, w, baseDir); };
  }

  // --- parts ---------------------------------------------------------------
  void ReadHeader(JObj& p);
  void ReadLists(JObj& p);
  void ReadSettings(JObj& p);
  void ReadConstants(JObj& p);
  void ReadGameInfo(JObj& p);
  void ReadLibraryInit(JObj& p);
  void ReadIncludedFiles(JObj& p);
  void ReadExtensions(JObj& p);
  void ReadResources();
  void ReadRoomOrder(JObj& p);
  void CheckUnlisted() const;

  std::unique_ptr<CSound> ReadSound(JObj& o, const std::string& dir);
  std::unique_ptr<CSprite> ReadSprite(JObj& o, const std::string& dir);
  std::unique_ptr<CBackground> ReadBackground(JObj& o, const std::string& dir);
  std::unique_ptr<CPath> ReadPath(JObj& o);
  std::unique_ptr<CTimeLine> ReadTimeLine(JObj& o, const std::string& dir);
  std::unique_ptr<CObject> ReadObject(JObj& o, const std::string& dir);
  std::unique_ptr<CRoom> ReadRoom(JObj& o, const std::string& dir);
  std::unique_ptr<CTrigger> ReadTrigger(JObj& o, const std::string& dir, const std::string& name);

  std::string root_;
  fs::path realRoot_;
  CGameData& g_;
  std::vector<RProjectText>* texts_;
  // Every project file read, relative to the project folder (also as the
  // path its links lead to).
  mutable std::set<std::string> read_;
  // Names by kind and index. ReadLists fills it before any resource is read, so a resource can
  // refer to one listed after it.
  RNameTable names_;
  // Runs parallel to names_: the same kind and index mean the same resource in both.
  std::array<std::vector<REntry>, kKindCount> entries_;
  // Instances and tiles whose ids the project leaves to the builder.
  std::vector<int32_t*> autoInstanceIds_, autoTileIds_;
  // The largest ids so far. A new id is one above, so with none given the first is
  // kFirstInstanceId + 1 or kFirstTileId + 1.
  int32_t maxInstanceId_ = kFirstInstanceId, maxTileId_ = kFirstTileId;
};

// The order matters. ReadLists must come before whatever resolves names, ReadResources before
// ReadRoomOrder, which needs the rooms and the final ids, and CheckUnlisted last, when read_ is
// complete. Finish on the root comes after the last step that takes a key from it.
void CBuilder::Run() {
  const std::string projectFile = "project.json";
  json root = ReadJsonRel(projectFile, Where{Show(projectFile), ""});
  JObj p(root, Where{Show(projectFile), ""});
  ReadHeader(p);
  ReadLists(p);
  ReadSettings(p);
  ReadConstants(p);
  ReadGameInfo(p);
  ReadLibraryInit(p);
  ReadIncludedFiles(p);
  ReadExtensions(p);
  ReadResources();
  ReadRoomOrder(p);
  p.Finish();
  CheckUnlisted();
}

// One rule for every resource kind: a resource's file in its kind's folder
// is listed in project.json (or read as some other file of the project).
void CBuilder::CheckUnlisted() const {
  for (int k = 0; k < kKindCount; ++k) {
    const KindInfo& info = Info(Kind(k));
    // read_ holds paths relative to realRoot_, so the search starts from that folder too. The
    // first file found ends the build, and its message names the list it belongs in.
    std::string file = FirstUnlisted(realRoot_, info.key, info.suffix, read_);
    if (!file.empty())
      Where{Show("project.json"), info.key}.Fail("\"" + Show(file) + "\" is in the project folder but not listed in \"" +
                                                  info.key + "\"; list it or remove it");
  }
}

void CBuilder::ReadHeader(JObj& p) {
  g_.gameId = p.Int("game_id", 0);
  g_.debugMode = p.Bool("debug", false);
  g_.reservedFlag = p.Bool("reserved_flag", false);
  // Stays all zero when the project gives no identifier.
  g_.gameIdentifier.fill(0);
  if (const json* v = p.Get("game_identifier")) {
    std::string hex = AsString(*v, p.At("game_identifier"));
    CStream s;
    // The length is tested before decoding, so the copy below gets exactly 16 bytes from 32
    // digits.
    bool ok = hex.size() == 32;
    try {
      if (ok) s.FromHex(hex);
    } catch (const StreamError&) {
      // A bad digit is turned into the same message as a wrong length, which names the field.
      ok = false;
    }
    if (!ok) p.At("game_identifier").Fail("expected 32 hexadecimal digits (16 bytes)");
    std::copy(s.Buffer().begin(), s.Buffer().end(), g_.gameIdentifier.begin());
  }
}

// Turns each kind's list into entries_ and names_ without opening a resource file. The position in
// the list is the resource's index: ["a", null, "b"] gives a index 0 and b index 2, with index 1
// left empty.
void CBuilder::ReadLists(JObj& p) {
  for (int k = 0; k < kKindCount; ++k) {
    const KindInfo& info = Info(Kind(k));
    const json* list = p.Get(info.key);
    // A kind without a list has no resources; that is not an error.
    if (!list) continue;
    Where lw = p.At(info.key);
    ExpectArray(*list, lw);
    for (size_t i = 0; i < list->size(); ++i) {
      const json& e = (*list)[i];
      REntry r;
      r.where = lw.At(i);
      if (e.is_null()) {
        r.present = false;
      } else if (IsText(e)) {
        r.present = true;
        r.name = AsString(e, r.where);
        // The short form builds the file name from the name, so an empty one would leave only the
        // suffix.
        if (r.name.empty()) r.where.Fail("empty name (write {\"name\": \"\", \"file\": ...} for a nameless entry)");
        r.file = std::string(info.key) + "/" + r.name + info.suffix;
      } else if (e.is_object()) {
        JObj o(e, r.where);
        // The long form serves names that cannot be file names and files kept elsewhere. The name
        // must be given but may be empty.
        r.present = true;
        const json* n = o.Get("name");
        if (!n) o.At("name").Fail("missing");
        r.name = AsString(*n, o.At("name"));
        r.file = std::string(info.key) + "/" + r.name + info.suffix;
        // Relative to the project folder, because project.json is the referring file.
        if (const json* f = o.Get("file")) r.file = RelPath(*f, o.At("file"), "");
        o.Finish();
      } else {
        r.where.Fail(std::string("expected a name, an object with name and file, or null, got ") + TypeName(e));
      }
      // Gaps are pushed as well, with an empty name, to keep the indexes equal. The entry is moved
      // only after its name and flag have been copied from it.
      names_.kinds[k].names.push_back(r.name);
      names_.kinds[k].present.push_back(r.present);
      entries_[k].push_back(std::move(r));
    }
  }
}

void CBuilder::ReadSettings(JObj& p) {
  const json* v = p.Get("settings");
  // Comes before the early return, so a project without settings gets the defaults and nothing
  // left over in the game passed in.
  g_.settings.Reset();
  if (!v) return;
  JObj o(*v, p.At("settings"));
  RGameSettings& s = g_.settings;
  // The tables pair a key with a member pointer. The present value is passed as the default, so a
  // key left out keeps what Reset set.
  for (const auto& b : kSettingsBools) s.*b.field = o.Bool(b.name, s.*b.field);
  for (const auto& i : kSettingsInts) s.*i.field = o.Int(i.name, s.*i.field);
  auto image = [&](const char* key, std::unique_ptr<TBitmap32>& out) {
    const json* f = o.Get(key);
    // Null is the same as leaving the key out: no image.
    if (!f || f->is_null()) return;
    out = std::make_unique<TBitmap32>(ReadImage(*f, o.At(key), ""));
  };
  image("loading_bar_back", s.loading_bar_back);
  image("loading_bar_front", s.loading_bar_front);
  image("loading_image", s.loading_image);
  // The bar images are stored only with the bar shown.
  if (!s.show_loading_bar) {
    // Dropped after being read, not skipped: a bar image that is missing or broken still stops the
    // build, and its file still counts as read.
    s.loading_bar_back.reset();
    s.loading_bar_front.reset();
  }
  o.Finish();
}

void CBuilder::ReadConstants(JObj& p) {
  const json* v = p.Get("constants");
  if (!v) return;
  Where w = p.At("constants");
  ExpectArray(*v, w);
  for (size_t i = 0; i < v->size(); ++i) {
    JObj o((*v)[i], w.At(i));
    const json* n = o.Get("name");
    if (!n) o.At("name").Fail("missing");
    std::string name = AsString(*n, o.At("name"));
    // Order and repeated names are kept as given; a constant without a value gets an empty string.
    g_.constants.emplace_back(name, o.Str("value", ""));
    o.Finish();
  }
}

void CBuilder::ReadGameInfo(JObj& p) {
  // Replaced before the early return, so the defaults hold when the key is missing.
  g_.gameInfo = RGameInfo{};
  const json* v = p.Get("game_information");
  if (!v) return;
  JObj o(*v, p.At("game_information"));
  for (const auto& b : kInfoBools) g_.gameInfo.*b.field = o.Bool(b.name, g_.gameInfo.*b.field);
  for (const auto& i : kInfoInts) g_.gameInfo.*i.field = o.Int(i.name, g_.gameInfo.*i.field);
  g_.gameInfo.caption = o.Str("help_caption", g_.gameInfo.caption);
  // Here the string names a text file, whereas help_caption is the text itself.
  if (const json* t = o.Get("help_text")) g_.gameInfo.text = ReadText(*t, o.At("help_text"), "");
  o.Finish();
}

void CBuilder::ReadLibraryInit(JObj& p) {
  const json* v = p.Get("library_init_code");
  if (!v) return;
  Where w = p.At("library_init_code");
  ExpectArray(*v, w);
  // The strings name code files; they are not code. Their order is kept.
  for (size_t i = 0; i < v->size(); ++i) g_.libraryInitCode.push_back(ReadText((*v)[i], w.At(i), ""));
}

void CBuilder::ReadIncludedFiles(JObj& p) {
  const json* v = p.Get("included_files");
  if (!v) return;
  Where w = p.At("included_files");
  ExpectArray(*v, w);
  for (size_t i = 0; i < v->size(); ++i) {
    JObj o((*v)[i], w.At(i));
    CIncludedFile f;
    std::vector<uint8_t> data;
    std::string leaf;
    bool hasFile = false;
    // Read first because it sets the defaults below. With data "extra/a.txt" of 10 bytes and
    // nothing else given, file_name is "a.txt", has_data and stored are true and size is 10.
    if (const json* d = o.Get("data")) {
      data = ReadRef(*d, o.At("data"), "");
      leaf = fs::path(AsString(*d, o.At("data"))).filename().string();
      hasFile = true;
    }
    // Without data there is no name to fall back on.
    if (!o.Has("file_name") && !hasFile) o.At("file_name").Fail("missing (give file_name or data)");
    f.fileName = o.Str("file_name", leaf);
    f.sourcePath = o.Str("source_path", "");
    f.hasData = o.Bool("has_data", hasFile);
    f.stored = o.Bool("stored", hasFile);
    // A given size wins over the real one. The default is capped at INT32_MAX to fit the field,
    // and it must be taken before data is moved away below.
    f.size = o.Int("size", int32_t(std::min<size_t>(data.size(), INT32_MAX)));
    // Contents are kept only when both flags are set. With either one off, the file is still read
    // for its size and name, but its bytes are dropped.
    if (f.hasData && f.stored) {
      if (!hasFile) o.At("data").Fail("missing: a file that has data and is stored needs its data file");
      f.contents = std::move(data);
    }
    f.exportKind = o.Named("export", 2, kExportKinds, "export kind");
    f.exportFolder = o.Str("export_folder", "");
    f.overwrite = o.Bool("overwrite", false);
    f.freeAfterExport = o.Bool("free_after_export", true);
    f.removeAtEnd = o.Bool("remove_at_end", true);
    o.Finish();
    g_.includedFiles.push_back(std::move(f));
  }
}

// Script files whose lines must end in carriage returns for the game to cut
// them into functions: authors may write them with plain line feeds.
std::vector<uint8_t> ToCrLf(const std::vector<uint8_t>& in) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '\r') {
      out.push_back('\r');
      out.push_back('\n');
      // Steps over the line feed of a pair, which would otherwise become a second line end.
      if (i + 1 < in.size() && in[i + 1] == '\n') ++i;
    } else if (in[i] == '\n') {
      out.push_back('\r');
      out.push_back('\n');
    } else {
      out.push_back(in[i]);
    }
  }
  // Ends the last line too: "a\nb" becomes "a\r\nb\r\n". An empty file stays empty.
  if (!out.empty() && out.back() != '\n') {
    out.push_back('\r');
    out.push_back('\n');
  }
  return out;
}

void CBuilder::ReadExtensions(JObj& p) {
  const json* v = p.Get("extensions");
  if (!v) return;
  Where w = p.At("extensions");
  ExpectArray(*v, w);
  // Declared outside the loop, so function ids run on through the files of every package.
  int32_t nextId = 0;
  for (size_t i = 0; i < v->size(); ++i) {
    JObj o((*v)[i], w.At(i));
    CExtensionPackage pkg;
    const json* n = o.Get("name");
    if (!n) o.At("name").Fail("missing");
    pkg.name = AsString(*n, o.At("name"));
    pkg.folder = o.Str("folder", pkg.name);
    if (const json* files = o.Get("files")) {
      Where fw = o.At("files");
      ExpectArray(*files, fw);
      for (size_t k = 0; k < files->size(); ++k) {
        JObj fo((*files)[k], fw.At(k));
        CExtensionFile f;
        bool hasContents = fo.Has("contents");
        std::string leaf;
        // The last part of the contents path is the default file name: "bin/x.dll" gives "x.dll".
        if (hasContents) leaf = fs::path(AsString(*fo.Get("contents"), fo.At("contents"))).filename().string();
        if (!fo.Has("file_name") && !hasContents) fo.At("file_name").Fail("missing (give file_name or contents)");
        f.fileName = fo.Str("file_name", leaf);
        f.kind = fo.Named("kind", CExtensionFile::kOther, kExtensionFileKinds, "extension file kind");
        if (hasContents) {
          // Checked before reading, as a file of this kind has nowhere to keep the bytes.
          if (f.kind == CExtensionFile::kNoContents)
            fo.At("contents").Fail("a file of kind \"none\" stores no contents");
          f.contents = ReadRef(*fo.Get("contents"), fo.At("contents"), "");
        }
        // Comes after the contents are loaded. Without contents there is nothing to convert and
        // the result stays empty.
        if (fo.Bool("crlf", false)) f.contents = ToCrLf(f.contents);
        f.initFunction = fo.Str("init", "");
        f.finalFunction = fo.Str("final", "");
        if (const json* fns = fo.Get("functions")) {
          Where nw = fo.At("functions");
          ExpectArray(*fns, nw);
          for (size_t m = 0; m < fns->size(); ++m) {
            JObj x((*fns)[m], nw.At(m));
            CExtensionFunction fn;
            const json* fnName = x.Get("name");
            if (!fnName) x.At("name").Fail("missing");
            fn.name = AsString(*fnName, x.At("name"));
            fn.externalName = x.Str("external_name", fn.name);
            fn.callingConvention = x.Named("calling_convention", 11, kCallingConventions, "calling convention");
            fn.id = x.Int("id", nextId);
            if (fn.id < 0) x.At("id").Fail("must not be negative");
            // Follows the largest id so far: after ids 5 and then 2, the next default is 6. At
            // INT32_MAX the addition is left out because it would overflow.
            nextId = std::max(nextId, fn.id == INT32_MAX ? fn.id : fn.id + 1);
            // Unused places hold the same value that result takes by default.
            fn.argumentTypes.fill(2);
            int32_t count = 0;
            if (const json* args = x.Get("arguments")) {
              Where aw = x.At("arguments");
              ExpectArray(*args, aw);
              // Must precede the loop, which writes into a fixed array.
              if (args->size() > fn.argumentTypes.size()) aw.Fail("at most 17 arguments");
              for (size_t a = 0; a < args->size(); ++a)
                fn.argumentTypes[a] = AsNamed((*args)[a], aw.At(a), kValueTypes, "value type");
              count = int32_t(args->size());
            }
            // Defaults to the number of listed types but may be given on its own, since the two
            // need not agree.
            fn.argumentCount = x.Int("argument_count", count);
            fn.resultType = x.Named("result", 2, kValueTypes, "value type");
            x.Finish();
            f.functions.push_back(std::move(fn));
          }
        }
        if (const json* cs = fo.Get("constants")) {
          Where cw = fo.At("constants");
          ExpectArray(*cs, cw);
          for (size_t m = 0; m < cs->size(); ++m) {
            JObj x((*cs)[m], cw.At(m));
            CExtensionConstant c;
            const json* cn = x.Get("name");
            if (!cn) x.At("name").Fail("missing");
            c.name = AsString(*cn, x.At("name"));
            c.value = x.Str("value", "");
            x.Finish();
            f.constants.push_back(std::move(c));
          }
        }
        fo.Finish();
        pkg.files.push_back(std::move(f));
      }
    }
    o.Finish();
    g_.extensions.push_back(std::move(pkg));
  }
}

// Rebuilds one resource list from its entries. Gaps are added as empty places, so a resource's
// index here equals its index in names_, which is what Resolve's results rely on.
template <class T, class Fn>
void ReadList(const std::vector<REntry>& entries, ResourceList<T>& list, Fn read) {
  list.Clear();
  for (const auto& e : entries) {
    if (!e.present) { list.AddEmpty(); continue; }
    list.Add(read(e), e.name);
  }
}

// Backgrounds must be read before rooms, because ReadRoom takes default tile sizes from their
// images. Other references go through names_ and do not depend on this order.
void CBuilder::ReadResources() {
  // Shared by the kinds stored as JSON. Paths inside a resource's file are relative to that file's
  // own folder, so "x/y/a.json" gives dir "x/y". Finish is called here once the reader has taken
  // its keys, so readers do not call it on o themselves.
  auto withJson = [this](const REntry& e, auto fn) {
    json j = ReadJsonRel(e.file, e.where);
    JObj o(j, Where{Show(e.file), ""});
    std::string dir = fs::path(e.file).parent_path().generic_string();
    auto r = fn(o, dir);
    o.Finish();
    return r;
  };
  ReadList(entries_[kSound], g_.sounds, [&](const REntry& e) {
    return withJson(e, [&](JObj& o, const std::string& d) { return ReadSound(o, d); });
  });
  ReadList(entries_[kSprite], g_.sprites, [&](const REntry& e) {
    return withJson(e, [&](JObj& o, const std::string& d) { return ReadSprite(o, d); });
  });
  ReadList(entries_[kBackground], g_.backgrounds, [&](const REntry& e) {
    return withJson(e, [&](JObj& o, const std::string& d) { return ReadBackground(o, d); });
  });
  ReadList(entries_[kPath], g_.paths, [&](const REntry& e) {
    return withJson(e, [&](JObj& o, const std::string&) { return ReadPath(o); });
  });
  ReadList(entries_[kScript], g_.scripts, [&](const REntry& e) {
    auto s = std::make_unique<CScript>();
    // A script's file is its source, not JSON, so it bypasses withJson.
    s->source = ReadTextRel(e.file, e.where);
    return s;
  });
  ReadList(entries_[kFont], g_.fonts, [&](const REntry& e) {
    return withJson(e, [&](JObj& o, const std::string& d) { return ReadFont(o, Files(d)); });
  });
  ReadList(entries_[kTimeLine], g_.timeLines, [&](const REntry& e) {
    return withJson(e, [&](JObj& o, const std::string& d) { return ReadTimeLine(o, d); });
  });
  ReadList(entries_[kObject], g_.objects, [&](const REntry& e) {
    return withJson(e, [&](JObj& o, const std::string& d) { return ReadObject(o, d); });
  });
  ReadList(entries_[kRoom], g_.rooms, [&](const REntry& e) {
    return withJson(e, [&](JObj& o, const std::string& d) { return ReadRoom(o, d); });
  });
  // Triggers are not a ResourceList, so the loop is written out. A gap becomes an empty entry, and
  // the name is handed over because the trigger stores it itself.
  g_.triggers.clear();
  for (const auto& e : entries_[kTrigger]) {
    if (!e.present) { g_.triggers.emplace_back(); continue; }
    g_.triggers.push_back(
        withJson(e, [&](JObj& o, const std::string& d) { return ReadTrigger(o, d, e.name); }));
  }
  // Ids left to the builder follow the largest id the project gives.
  for (int32_t* id : autoInstanceIds_) *id = ++maxInstanceId_;
  // Waits until the last room is read, as a later room may give a larger id. If 500 is the largest
  // given, the open ones become 501, 502 and so on in room order. The counters end at the last id
  // handed out, which ReadRoomOrder uses.
  for (int32_t* id : autoTileIds_) *id = ++maxTileId_;
}

std::unique_ptr<CSound> CBuilder::ReadSound(JObj& o, const std::string& dir) {
  // Starts from NewSound's values, which serve as defaults for the keys below.
  auto s = std::make_unique<CSound>(NewSound());
  s->kind = o.Named("kind", s->kind, kSoundKinds, "sound kind");
  std::string ext, leaf;
  if (const json* d = o.Get("data")) {
    // A sound without data is allowed; its file type and file name then default to empty.
    s->hasData = true;
    s->data = ReadRef(*d, o.At("data"), dir);
    fs::path p(AsString(*d, o.At("data")));
    // Keeps the dot: "a.wav" gives ".wav" as type and "a.wav" as file name.
    ext = p.extension().string();
    leaf = p.filename().string();
  }
  s->fileType = o.Str("file_type", ext);
  s->fileName = o.Str("file_name", leaf);
  s->effects = o.Int("effects", s->effects);
  // Both set s->volume, so one of them would be lost without notice.
  if (o.Has("volume") && o.Has("gain")) o.At("gain").Fail("give either \"volume\" or \"gain\", not both");
  s->volume = o.Real("volume", s->volume);
  if (o.Has("gain")) {
    double gain = o.Real("gain", 1.0);
    // Written as a negated range so that a value that is not a number fails as well.
    if (!(gain >= 0.0 && gain <= 1.0)) o.At("gain").Fail("must be 0 to 1 (the fraction of the full amplitude)");
    s->volume = VolumeFromGain(gain);
  }
  s->pan = o.Real("pan", s->pan);
  s->preload = o.Bool("preload", s->preload);
  return s;
}

// Without a mask key the rule keeps its initial values: precise shape, tolerance 0, automatic box.
RMaskRule ReadMaskRule(JObj& o) {
  RMaskRule rule;
  const json* v = o.Get("mask");
  if (!v) return rule;
  JObj m(*v, o.At("mask"));
  rule.shape = m.Named("shape", kShapePrecise, kMaskShapes, "mask shape");
  // DrawShape has no case outside 0 to 3 and would leave such a mask blank.
  if (rule.shape < 0 || rule.shape > 3) m.At("shape").Fail("unknown mask shape");
  rule.tolerance = m.Int("tolerance", 0);
  if (const json* b = m.Get("box")) {
    Where bw = m.At("box");
    // A box is one of two words or exactly four integers. The integers are not checked against the
    // image here; BuildMask clips them.
    if (b->is_string() && *b == "auto") rule.boxKind = kBoxAutomatic;
    else if (b->is_string() && *b == "full") rule.boxKind = kBoxFullImage;
    else if (b->is_array() && b->size() == 4) {
      rule.boxKind = kBoxManual;
      rule.left = AsInt((*b)[0], bw.At(0));
      rule.top = AsInt((*b)[1], bw.At(1));
      rule.right = AsInt((*b)[2], bw.At(2));
      rule.bottom = AsInt((*b)[3], bw.At(3));
    } else {
      bw.Fail("expected \"auto\", \"full\" or [left, top, right, bottom]");
    }
  }
  m.Finish();
  return rule;
}

// Images come first, then masks made from them, then masks the project gives, which replace the
// made ones at the same index.
std::unique_ptr<CSprite> CBuilder::ReadSprite(JObj& o, const std::string& dir) {
  auto s = std::make_unique<CSprite>();
  s->originX = o.Int("origin_x", 0);
  s->originY = o.Int("origin_y", 0);
  // Both fill the same image list, so the order of the frames would be unclear.
  if (o.Has("images") && o.Has("strip")) o.At("strip").Fail("give either \"images\" or \"strip\", not both");
  if (const json* strip = o.Get("strip")) s->images = ReadStrip(*strip, o.At("strip"), Files(dir));
  if (const json* imgs = o.Get("images")) {
    Where w = o.At("images");
    ExpectArray(*imgs, w);
    // Null gives an empty bitmap, so later images keep their index. Its own mask has no pixels.
    for (size_t i = 0; i < imgs->size(); ++i)
      s->images.push_back((*imgs)[i].is_null() ? TBitmap32() : ReadImage((*imgs)[i], w.At(i), dir));
  }
  s->separateMasks = o.Bool("separate_masks", false);
  RMaskRule rule = ReadMaskRule(o);
  // Made even when the project gives masks: the result sets how many are expected and fills the
  // places given as null.
  s->masks = BuildSpriteMasks(s->images, s->separateMasks, rule);
  // One entry per image, to keep the two lists the same length.
  s->textures.assign(s->images.size(), -1);
  if (const json* ms = o.Get("masks")) {
    Where w = o.At("masks");
    ExpectArray(*ms, w);
    // Three images need three masks with separate_masks and one without. A sprite without images
    // takes none.
    if (ms->size() != s->masks.size())
      w.Fail("expected " + std::to_string(s->masks.size()) + " masks (one per image with separate_masks, else one)");
    for (size_t i = 0; i < ms->size(); ++i) {
      const json& e = (*ms)[i];
      if (e.is_null()) continue;  // made from the images
      JObj m(e, w.At(i));
      // Without an image the mask has no pixels, and SetBoxToBits gives it the box (0, 0, 0, 0)
      // until the fields below change it.
      TMask mask;
      if (const json* img = m.Get("image")) {
        std::string rel = RelPath(*img, m.At("image"), dir);
        auto bytes = ReadRel(rel, m.At("image"));
        std::vector<uint8_t> grey;
        std::string err;
        if (!DecodeGreyPng(bytes, mask.width, mask.height, grey, err)) m.At("image").Fail("\"" + Show(rel) + "\": " + err);
        mask.bits.resize(grey.size());
        // The middle of the grey range divides: 127 is clear, 128 is set.
        for (size_t k = 0; k < grey.size(); ++k) mask.bits[k] = grey[k] >= 128;
      }
      // Must follow the bits and precede the fields below, which take the found bounds as
      // defaults. An edge that is given replaces its bound and is not clipped to the mask.
      SetBoxToBits(mask);
      mask.left = m.Int("left", mask.left);
      mask.top = m.Int("top", mask.top);
      mask.right = m.Int("right", mask.right);
      mask.bottom = m.Int("bottom", mask.bottom);
      m.Finish();
      s->masks[i] = std::move(mask);
    }
  }
  return s;
}

std::unique_ptr<CBackground> CBuilder::ReadBackground(JObj& o, const std::string& dir) {
  auto b = std::make_unique<CBackground>();
  // A background may lack an image; its bitmap is then empty and tiles on it default to size 0.
  if (const json* img = o.Get("image"); img && !img->is_null()) b->image = ReadImage(*img, o.At("image"), dir);
  return b;
}

std::unique_ptr<CPath> CBuilder::ReadPath(JObj& o) {
  auto p = std::make_unique<CPath>();
  p->kind = o.Named("kind", 0, kPathKinds, "path kind");
  p->closed = o.Bool("closed", true);
  p->precision = o.Int("precision", 4);
  if (const json* pts = o.Get("points")) {
    Where w = o.At("points");
    ExpectArray(*pts, w);
    for (size_t i = 0; i < pts->size(); ++i) {
      const json& e = (*pts)[i];
      Where pw = w.At(i);
      // The length is checked before the elements are indexed. A point without a third number
      // keeps RPathPoint's own speed.
      if (!e.is_array() || e.size() < 2 || e.size() > 3) pw.Fail("expected [x, y] or [x, y, speed]");
      RPathPoint pt;
      pt.x = AsReal(e[0], pw.At(0));
      pt.y = AsReal(e[1], pw.At(1));
      if (e.size() == 3) pt.speed = AsReal(e[2], pw.At(2));
      p->points.push_back(pt);
    }
  }
  return p;
}

std::unique_ptr<CTimeLine> CBuilder::ReadTimeLine(JObj& o, const std::string& dir) {
  auto t = std::make_unique<CTimeLine>();
  if (const json* ms = o.Get("moments")) {
    Where w = o.At("moments");
    ExpectArray(*ms, w);
    for (size_t i = 0; i < ms->size(); ++i) {
      JObj m((*ms)[i], w.At(i));
      RMoment moment;
      moment.step = m.Int("step", 0);
      // A moment without actions is still added, with an empty event.
      if (const json* acts = m.Get("actions"))
        ActionListFromJson(*acts, m.At("actions"), names_, Loader(dir), moment.event);
      m.Finish();
      t->moments.push_back(std::move(moment));
    }
  }
  return t;
}

std::unique_ptr<CObject> CBuilder::ReadObject(JObj& o, const std::string& dir) {
  auto obj = std::make_unique<CObject>();
  // Looks up an optional reference by name or id, with def for a missing key. An object can name a
  // parent listed after it, as names_ is already full.
  auto ref = [&](const char* key, Kind k, int32_t def) {
    const json* v = o.Get(key);
    return v ? names_.Resolve(*v, o.At(key), k) : def;
  };
  obj->sprite = ref("sprite", kSprite, -1);
  obj->solid = o.Bool("solid", false);
  obj->visible = o.Bool("visible", true);
  obj->depth = o.Int("depth", 0);
  obj->persistent = o.Bool("persistent", false);
  obj->parent = ref("parent", kObject, -1);
  obj->mask = ref("mask", kSprite, -1);
  if (const json* evs = o.Get("events")) {
    Where w = o.At("events");
    ExpectArray(*evs, w);
    for (size_t i = 0; i < evs->size(); ++i) {
      JObj e((*evs)[i], w.At(i));
      const json* tv = e.Get("type");
      if (!tv) e.At("type").Fail("missing");
      int32_t type = AsNamed(*tv, e.At("type"), kEventTypes, "event type");
      // AsNamed's result is checked before it is used to look up or add an event.
      if (type < 0 || type >= kEventTypeCount) e.At("type").Fail("event type must be 0 to 11");
      int32_t number = 0;
      if (const json* nv = e.Get("number")) {
        // Text is looked up as a resource name only for these two types: a collision event's
        // number is the other object's index, a trigger event's number the trigger's. For the
        // remaining types the number must be an integer.
        if (IsText(*nv) && type == ev_collision) number = names_.Resolve(*nv, e.At("number"), kObject);
        else if (IsText(*nv) && type == ev_trigger) number = names_.Resolve(*nv, e.At("number"), kTrigger);
        else number = AsInt(*nv, e.At("number"));
      }
      // Applies to looked-up indexes as well, so an object or trigger with too large an index is
      // refused here, before the event is added.
      if (number < 0 || number >= CObject::kMaxEventNumber)
        e.At("number").Fail("event number must be 0 to " + std::to_string(CObject::kMaxEventNumber - 1));
      // A second entry with the same type and number is refused, so the actions of the two are
      // never mixed.
      if (obj->GetEvent(type, number)) e.At("number").Fail("this event is already defined");
      CEvent& ev = obj->AddEvent(type, number);
      if (const json* acts = e.Get("actions")) ActionListFromJson(*acts, e.At("actions"), names_, Loader(dir), ev);
      e.Finish();
    }
  }
  return obj;
}

std::unique_ptr<CRoom> CBuilder::ReadRoom(JObj& o, const std::string& dir) {
  // Starts from NewRoom's values, which are the defaults for the plain fields below.
  auto r = std::make_unique<CRoom>(NewRoom());
  r->caption = o.Str("caption", r->caption);
  r->width = o.Int("width", r->width);
  r->height = o.Int("height", r->height);
  r->speed = o.Int("speed", r->speed);
  r->persistent = o.Bool("persistent", r->persistent);
  r->color = o.Int("color", r->color);
  r->showColor = o.Bool("show_color", r->showColor);
  if (const json* c = o.Get("creation_code")) r->creationCode = ReadText(*c, o.At("creation_code"), dir);
  // Returns null for a missing list. The length is checked before any entry is read, so an
  // overlong list fails as a whole.
  auto layerList = [&](const char* key) -> const json* {
    const json* v = o.Get(key);
    if (!v) return nullptr;
    ExpectArray(*v, o.At(key));
    if (v->size() > size_t(CRoom::kMaxLayers)) o.At(key).Fail("at most 8 entries");
    return v;
  };
  if (const json* bs = layerList("backgrounds")) {
    for (size_t i = 0; i < bs->size(); ++i) {
      JObj b((*bs)[i], o.At("backgrounds").At(i));
      CBack layer;
      layer.visible = b.Bool("visible", true);
      layer.foreground = b.Bool("foreground", false);
      // Without this key the layer keeps the index CBack starts with.
      if (const json* v = b.Get("background")) layer.index = names_.Resolve(*v, b.At("background"), kBackground);
      layer.x = b.Int("x", 0);
      layer.y = b.Int("y", 0);
      layer.htiled = b.Bool("htiled", true);
      layer.vtiled = b.Bool("vtiled", true);
      layer.hspeed = b.Int("hspeed", 0);
      layer.vspeed = b.Int("vspeed", 0);
      layer.stretch = b.Bool("stretch", false);
      b.Finish();
      r->backgrounds.push_back(layer);
    }
  }
  r->viewsEnabled = o.Bool("views_enabled", false);
  if (const json* vs = layerList("views")) {
    for (size_t i = 0; i < vs->size(); ++i) {
      JObj v((*vs)[i], o.At("views").At(i));
      // The coordinates, borders and speeds default to the new CView's own values; only visible
      // has its default written here.
      CView view;
      view.visible = v.Bool("visible", true);
      view.xview = v.Int("xview", view.xview);
      view.yview = v.Int("yview", view.yview);
      view.wview = v.Int("wview", view.wview);
      view.hview = v.Int("hview", view.hview);
      view.xport = v.Int("xport", view.xport);
      view.yport = v.Int("yport", view.yport);
      view.wport = v.Int("wport", view.wport);
      view.hport = v.Int("hport", view.hport);
      view.hborder = v.Int("hborder", view.hborder);
      view.vborder = v.Int("vborder", view.vborder);
      view.hspeed = v.Int("hspeed", view.hspeed);
      view.vspeed = v.Int("vspeed", view.vspeed);
      if (const json* ob = v.Get("object")) view.object = names_.Resolve(*ob, v.At("object"), kObject);
      v.Finish();
      r->views.push_back(view);
    }
  }
  // One flag per instance instead of a pointer, because push_back may move the vector's elements
  // while the list is still being read.
  std::vector<bool> autoIds;
  if (const json* is = o.Get("instances")) {
    Where w = o.At("instances");
    ExpectArray(*is, w);
    for (size_t i = 0; i < is->size(); ++i) {
      JObj x((*is)[i], w.At(i));
      RRoomInstance inst;
      const json* ob = x.Get("object");
      if (!ob) x.At("object").Fail("missing");
      inst.object = names_.Resolve(*ob, x.At("object"), kObject);
      inst.x = x.Int("x", 0);
      inst.y = x.Int("y", 0);
      autoIds.push_back(!x.Has("id"));
      inst.id = x.Int("id", 0);
      // Only given ids raise the maximum. The 0 stored for an open one is a placeholder that
      // ReadResources overwrites.
      if (x.Has("id")) maxInstanceId_ = std::max(maxInstanceId_, inst.id);
      if (const json* c = x.Get("creation_code")) inst.creationCode = ReadText(*c, x.At("creation_code"), dir);
      x.Finish();
      r->instances.push_back(std::move(inst));
    }
  }
  // The vector is complete, so addresses can be taken now. They survive the return because the
  // room lives on the heap and only its pointer moves.
  for (size_t i = 0; i < autoIds.size(); ++i)
    if (autoIds[i]) autoInstanceIds_.push_back(&r->instances[i].id);
  // The same scheme as for instances, with its own counter: tile and instance ids are numbered
  // apart.
  std::vector<bool> autoTiles;
  if (const json* ts = o.Get("tiles")) {
    Where w = o.At("tiles");
    ExpectArray(*ts, w);
    for (size_t i = 0; i < ts->size(); ++i) {
      JObj x((*ts)[i], w.At(i));
      RTile t;
      const json* bg = x.Get("background");
      if (!bg) x.At("background").Fail("missing");
      t.background = names_.Resolve(*bg, x.At("background"), kBackground);
      t.x = x.Int("x", 0);
      t.y = x.Int("y", 0);
      t.left = x.Int("left", 0);
      t.top = x.Int("top", 0);
      // By default a tile shows the rest of its background from (left, top).
      const CBackground* b = g_.backgrounds.Get(t.background);
      // A background 128 wide with left 96 gives 32. A left beyond the edge, such as 200, gives 0
      // and not a negative width, and so does a background that is not there.
      t.width = x.Int("width", b ? std::max(0, b->image.Width() - t.left) : 0);
      t.height = x.Int("height", b ? std::max(0, b->image.Height() - t.top) : 0);
      t.depth = x.Int("depth", 0);
      autoTiles.push_back(!x.Has("id"));
      t.id = x.Int("id", 0);
      if (x.Has("id")) maxTileId_ = std::max(maxTileId_, t.id);
      x.Finish();
      r->tiles.push_back(t);
    }
  }
  // Taken after the tile vector has stopped growing, for the same reason as above.
  for (size_t i = 0; i < autoTiles.size(); ++i)
    if (autoTiles[i]) autoTileIds_.push_back(&r->tiles[i].id);
  return r;
}

std::unique_ptr<CTrigger> CBuilder::ReadTrigger(JObj& o, const std::string& dir, const std::string& name) {
  auto t = std::make_unique<CTrigger>();
  // Comes from the list in project.json; the trigger's own file has no name key.
  t->name = name;
  if (const json* c = o.Get("condition")) t->condition = ReadText(*c, o.At("condition"), dir);
  t->moment = o.Named("moment", 1, kTriggerMoments, "trigger moment");
  t->constantName = o.Str("constant", "");
  return t;
}

// A given order is used as it stands, including repeats. Otherwise the rooms play in list order
// with gaps left out: a, null, c gives 0, 2. Either way at least one room is needed.
void CBuilder::ReadRoomOrder(JObj& p) {
  if (const json* v = p.Get("room_order")) {
    Where w = p.At("room_order");
    ExpectArray(*v, w);
    for (size_t i = 0; i < v->size(); ++i) {
      if ((*v)[i].is_null()) w.At(i).Fail("expected a room name or id, got null");
      g_.roomOrder.push_back(names_.Resolve((*v)[i], w.At(i), kRoom));
    }
    // An empty array does not fall back to the list order.
    if (g_.roomOrder.empty()) w.Fail("a game needs at least one room in its room order");
  } else {
    for (size_t i = 0; i < g_.rooms.Count(); ++i)
      if (g_.rooms.Exists(int64_t(i))) g_.roomOrder.push_back(int32_t(i));
    if (g_.roomOrder.empty()) p.At("rooms").Fail("a game needs at least one room");
  }
  // The defaults are the largest ids in use, including those handed out at the end of
  // ReadResources. A project may give its own values, which are taken as they are.
  g_.lastInstanceId = p.Int("last_instance_id", maxInstanceId_);
  g_.lastTileId = p.Int("last_tile_id", maxTileId_);
}

}  // namespace

// Fills game in place, so after a failure it may be partly filled. texts may be null; otherwise
// each code or text file read is appended to it. The builder lives only for this call, and nothing
// it hands to the game points back to it.
void BuildProject(const std::string& dir, CGameData& game, std::vector<RProjectText>* texts) {
  CBuilder(dir, game, texts).Run();
}

}  // namespace vqpack
